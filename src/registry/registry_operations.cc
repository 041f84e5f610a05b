/*
 * Turns UTF-8 or wide path strings into registry reads and writes. Reads accept a path with or
 * without a root prefix; without one they try a fixed list of roots in order and return the first
 * hit. Writes and deletions need a root prefix. Each entry point that takes a path first rejects a
 * path or name holding a NUL.
 */
#include "registry/registry_operations.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "registry/enumerate_values.h"
#include "registry/read_values.h"
#include "registry/root_prefixes.h"
#include "registry/text_conversion.h"
#include "registry/write_values.h"

namespace registry_addon {
namespace {

bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Four units at a time: (v - 1) & ~v sets a lane's top bit when that lane, or one below it,
// is 0, so the whole word says whether any lane is.
bool holdsNul(std::basic_string_view<WCHAR> text) {
  // kOnes subtracts 1 from each 16-bit lane; kTops picks each lane's top bit. A lane of 0x0000
  // borrows to 0xFFFF and ~0 is 0xFFFF, so its top bit survives; a lane like 0x8000 is masked out
  // by ~word.
  constexpr std::uint64_t kOnes = 0x0001000100010001ull, kTops = 0x8000800080008000ull;
  std::size_t at = 0;
  for (; at + 4 <= text.size(); at += 4) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if (((word - kOnes) & ~word & kTops) != 0) return true;
  }
  // The last one to three units, when the length is not a multiple of four, are checked one by
  // one.
  for (; at < text.size(); ++at) {
    if (text[at] == 0) return true;
  }
  return false;
}

// The roots and sub-key path a read tries: the prefix's root alone, or the whole path under
// each of `fallbackRoots`. The sub-key is the tail of the path, so it ends where the path does.
struct ReadTarget {
  std::array<HKEY, 3> roots;
  std::size_t rootCount;
  const WCHAR* subKey;
};

ReadTarget readTarget(std::basic_string_view<WCHAR> path,
                      std::initializer_list<HKEY> fallbackRoots) {
  ReadTarget target{};
  if (std::optional<RootPrefixMatch> match = matchRootPrefix(path)) {
    target.roots[0] = match->root;
    target.rootCount = 1;
    target.subKey = path.data() + match->length;
    return target;
  }
  // At most three fallback roots are kept; any further ones in the list are ignored.
  target.rootCount = std::min(fallbackRoots.size(), target.roots.size());
  std::copy_n(fallbackRoots.begin(), target.rootCount, target.roots.begin());
  // With no prefix the whole path is the sub-key, tried under each fallback root in list order.
  target.subKey = path.data();
  return target;
}

bool storeValue(std::string_view path, std::string_view valueName, DWORD type, const BYTE* data,
                DWORD size) {
  if (holdsNul(path) || holdsNul(valueName)) return false;
  std::optional<SplitPath> split = splitRootPrefix(utf8ToWide(path));
  // Unlike reads, a write needs a root prefix; a bare sub-key path stores nothing.
  if (!split) return false;
  return writeValue(split->root, split->subKey.c_str(), utf8ToWide(valueName).c_str(), type, data,
                    size);
}

}  // namespace

bool readString(std::basic_string_view<WCHAR> path, std::basic_string_view<WCHAR> valueName,
                StringValue& value) {
  if (holdsNul(path) || holdsNul(valueName)) return false;
  // Roots are tried in this order; a value missing or of the wrong type under one root falls
  // through to the next.
  ReadTarget target = readTarget(path, {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT});
  for (std::size_t i = 0; i < target.rootCount; ++i) {
    if (readStringValue(target.roots[i], target.subKey, valueName.data(), value)) {
      replaceUnpairedSurrogates(value.text, value.length);
      return true;
    }
  }
  return false;
}

std::string readString(std::string_view path, std::string_view valueName,
                       std::string_view defaultText) {
  StringValue value;
  if (readString(utf8ToWide(path), utf8ToWide(valueName), value)) {
    return wideToUtf8(value.text, value.length);
  }
  // The default is used up to its first NUL.
  WideString result = utf8ToWide(defaultText);
  // A default such as "a\0b" becomes "a": the length is measured to the first NUL.
  result.resize(std::char_traits<WCHAR>::length(result.c_str()));
  return wideToUtf8(result.data(), result.size());
}

std::uint32_t readNumber(std::string_view path, std::string_view valueName,
                         std::uint32_t defaultValue) {
  if (holdsNul(path) || holdsNul(valueName)) return defaultValue;
  WideString wideName = utf8ToWide(valueName);
  WideString widePath = utf8ToWide(path);
  // Numbers are looked up under two roots only; HKEY_CLASSES_ROOT is not tried, unlike string
  // reads.
  ReadTarget target = readTarget(widePath, {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE});
  for (std::size_t i = 0; i < target.rootCount; ++i) {
    std::uint32_t number = 0;
    if (readDwordValue(target.roots[i], target.subKey, wideName.c_str(), number)) return number;
  }
  return defaultValue;
}

ValueList listValues(std::string_view path) {
  ValueList list;
  if (holdsNul(path)) return list;
  WideString widePath = utf8ToWide(path);
  ReadTarget target = readTarget(widePath, {HKEY_CURRENT_USER});
  // Without a prefix only HKEY_CURRENT_USER is listed, so roots[0] holds a root in both cases.
  enumerateValues(target.roots[0], target.subKey, list.names, list.data);
  return list;
}

bool storeNumber(std::string_view path, std::string_view valueName, std::uint32_t number) {
  // Little-endian, as REG_DWORD stores it: 0x12345678 becomes 78 56 34 12.
  const BYTE data[4] = {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)};
  return storeValue(path, valueName, REG_DWORD, data, sizeof(data));
}

bool storeString(std::string_view path, std::string_view valueName, std::string_view text) {
  WideString wide = utf8ToWide(text);
  // Up to the first NUL, and one NUL; c_str() supplies the terminator.
  const std::size_t units = std::char_traits<WCHAR>::length(wide.c_str()) + 1;
  // For "ab" units is 3, so the size is 6 bytes, the terminator included.
  return storeValue(path, valueName, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                    static_cast<DWORD>(units * sizeof(WCHAR)));
}

bool storeBinary(std::string_view path, std::string_view valueName, std::string_view text) {
  // Bytes up to the first NUL are kept, and the size counts one more, so c_str()'s terminator is
  // stored too: "ab" stores 61 62 00.
  std::string bytes(text.substr(0, text.find('\0')));
  return storeValue(path, valueName, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.c_str()),
                    static_cast<DWORD>(bytes.size() + 1));
}

bool removeValue(std::string_view path, std::string_view valueName) {
  if (holdsNul(path) || holdsNul(valueName)) return false;
  std::optional<SplitPath> split = splitRootPrefix(utf8ToWide(path));
  if (!split) return false;
  return deleteValue(split->root, split->subKey.c_str(), utf8ToWide(valueName).c_str());
}

}  // namespace registry_addon
