#include "key_operations/typed_values.h"

#include <algorithm>

namespace registry_addon {
namespace {

// Room first given to a value read alone; larger data is read again at its size.
constexpr DWORD kFirstReadSize = 512;

struct ValueBounds {
  DWORD count = 0;
  DWORD longestName = 0;
  DWORD largestData = 0;
};

ValueBounds valueBounds(HKEY key) {
  ValueBounds bounds;
  check(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &bounds.count,
                         &bounds.longestName, &bounds.largestData, nullptr, nullptr),
        "RegQueryInfoKeyW");
  return bounds;
}

// The text of string data up to its first NUL, NUL-terminated.
WideString firstString(const std::string& bytes) {
  WideString text(bytes.size() / sizeof(WCHAR), WCHAR(0));
  std::copy(bytes.data(), bytes.data() + text.size() * sizeof(WCHAR),
            reinterpret_cast<char*>(text.data()));
  text.resize(std::char_traits<WCHAR>::length(text.c_str()));
  return text;
}

// The expansion of `text`, asked again at the size reported until it fits.
WideString expandVariables(const WideString& text) {
  WideString expanded(text.size() + 1, WCHAR(0));
  for (;;) {
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), expanded.data(),
                                             static_cast<DWORD>(expanded.size()));
    if (needed == 0) throw RegistryFailure(ERROR_INVALID_PARAMETER, "ExpandEnvironmentStringsW");
    if (needed <= expanded.size()) {
      expanded.resize(needed);  // the NUL stays, as it ends string data
      return expanded;
    }
    expanded.assign(needed, WCHAR(0));
  }
}

void expandData(TypedValue& value) {
  WideString expanded = expandVariables(firstString(value.bytes));
  value.bytes.assign(reinterpret_cast<const char*>(expanded.data()),
                     expanded.size() * sizeof(WCHAR));
}

}  // namespace

std::optional<std::vector<NamedValue>> listTypedValues(const KeyTarget& target) {
  OpenKey key;
  if (!openTarget(key, target, KEY_QUERY_VALUE)) return std::nullopt;
  ValueBounds bounds = valueBounds(key.get());
  std::vector<NamedValue> values;
  values.reserve(bounds.count);
  WideString name(bounds.longestName + 1, WCHAR(0));
  std::string data(bounds.largestData, '\0');
  for (DWORD index = 0;;) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = REG_NONE;
    LSTATUS status = RegEnumValueW(key.get(), index, name.data(), &nameLength, nullptr, &type,
                                   reinterpret_cast<BYTE*>(data.data()), &size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_MORE_DATA) {
      // A value grew since the key was measured: measure again and retry this index.
      bounds = valueBounds(key.get());
      name.resize(std::max<std::size_t>(name.size(), bounds.longestName + 1));
      data.resize(std::max<std::size_t>({data.size() * 2, bounds.largestData, size}));
      continue;
    }
    check(status, "RegEnumValueW");
    values.push_back({WideString(name.data(), nameLength), {type, data.substr(0, size)}});
    ++index;
  }
  return values;
}

std::optional<TypedValue> readTypedValue(const KeyTarget& target, const WideString& name,
                                         bool expand) {
  OpenKey key;
  if (!openTarget(key, target, KEY_QUERY_VALUE)) return std::nullopt;
  TypedValue value;
  value.bytes.resize(kFirstReadSize);
  for (;;) {
    DWORD size = static_cast<DWORD>(value.bytes.size());
    LSTATUS status = RegQueryValueExW(key.get(), name.c_str(), nullptr, &value.type,
                                      reinterpret_cast<BYTE*>(value.bytes.data()), &size);
    if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (status == ERROR_MORE_DATA) {
      // Read again at the size reported; it may grow once more meanwhile.
      value.bytes.resize(std::max<std::size_t>(size, value.bytes.size() * 2));
      continue;
    }
    check(status, "RegQueryValueExW");
    value.bytes.resize(size);
    break;
  }
  if (expand && value.type == REG_EXPAND_SZ) expandData(value);
  return value;
}

}  // namespace registry_addon
