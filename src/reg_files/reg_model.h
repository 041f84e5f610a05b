// What a .reg file says, parsed: key sections in file order, each with its value lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "registry/wide_string.h"

namespace registry_addon {

// "Windows Registry Editor Version 5.00" (UTF-16LE) or "REGEDIT4" (UTF-8 here).
enum class RegFormat { kVersion5, kRegedit4 };

// A key path as .reg files spell it: a root's long name, then the sub-key path (empty for the
// root itself).
struct RegKeyPath {
  HKEY root;
  std::string_view rootName;
  WideString subKey;
};

struct RegValue {
  WideString name;  // empty for the unnamed value
  DWORD type = REG_NONE;
  std::string data;  // the bytes as the registry holds them
};

struct RegValueEdit {
  std::size_t line;
  bool remove = false;  // "name"=-
  RegValue value;
};

struct RegKeyEdit {
  std::size_t line;
  bool remove = false;  // [-KEY]: the key and its whole tree
  RegKeyPath path;
  std::vector<RegValueEdit> values;
};

struct RegScript {
  RegFormat format = RegFormat::kVersion5;
  std::vector<RegKeyEdit> keys;
};

}  // namespace registry_addon
