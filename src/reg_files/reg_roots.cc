#include "reg_files/reg_roots.h"

namespace registry_addon {
namespace {

struct RegRoot {
  std::string_view longName;
  std::string_view shortName;
  HKEY root;
};

const RegRoot regRoots[] = {
    {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
    {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
    {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
    {"HKEY_USERS", "HKU", HKEY_USERS},
    {"HKEY_CURRENT_CONFIG", "HKCC", HKEY_CURRENT_CONFIG},
};

WCHAR foldAscii(WCHAR unit) {
  return (unit >= 'a' && unit <= 'z') ? static_cast<WCHAR>(unit - ('a' - 'A')) : unit;
}

bool sameName(const WCHAR* text, std::size_t length, std::string_view name) {
  if (length != name.size()) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (foldAscii(text[i]) != static_cast<WCHAR>(name[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<RegKeyPath> splitRegKeyPath(const WCHAR* path, std::size_t length) {
  std::size_t rootEnd = 0;
  while (rootEnd < length && path[rootEnd] != '\\') ++rootEnd;
  for (const RegRoot& root : regRoots) {
    if (!sameName(path, rootEnd, root.longName) && !sameName(path, rootEnd, root.shortName)) {
      continue;
    }
    std::size_t start = rootEnd < length ? rootEnd + 1 : length;
    std::size_t end = length;
    if (end > start && path[end - 1] == '\\') --end;
    return RegKeyPath{root.root, root.longName, WideString(path + start, end - start)};
  }
  return std::nullopt;
}

}  // namespace registry_addon
