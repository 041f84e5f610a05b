#include "key_operations/sub_keys.h"

#include <algorithm>

namespace registry_addon {
namespace {

// Key names are at most 255 code units; a buffer of this many holds any name and its NUL.
constexpr DWORD kKeyNameBufferLength = 257;
// Past this a name that still does not fit is a failure, not a reason to grow again.
constexpr std::size_t kLongestNameBufferLength = 1 << 16;

}  // namespace

std::optional<std::vector<WideString>> listSubKeys(const KeyTarget& target) {
  OpenKey key;
  if (!openTarget(key, target, KEY_READ)) return std::nullopt;
  DWORD count = 0;
  DWORD longest = 0;
  check(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr),
        "RegQueryInfoKeyW");

  std::vector<WideString> names;
  names.reserve(count);
  WideString buffer(std::max(kKeyNameBufferLength, longest + 1), WCHAR(0));
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(buffer.size());
    LSTATUS status =
        RegEnumKeyExW(key.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_MORE_DATA && buffer.size() < kLongestNameBufferLength) {
      // A longer name than keys usually have: give it room and ask again.
      buffer.resize(buffer.size() * 2);
      continue;
    }
    check(status, "RegEnumKeyExW");
    names.emplace_back(buffer.data(), length);
    ++index;
  }
  return names;
}

}  // namespace registry_addon
