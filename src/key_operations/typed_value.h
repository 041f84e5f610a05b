// A registry value as stored: its type number and its bytes, exactly as the registry gave them.
#pragma once

#include <string>

#include "registry/wide_string.h"

namespace registry_addon {

struct TypedValue {
  DWORD type = REG_NONE;
  std::string bytes;
};

struct NamedValue {
  WideString name;
  TypedValue value;
};

}  // namespace registry_addon
