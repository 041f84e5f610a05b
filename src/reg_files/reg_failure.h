// A registry call that failed while exporting or importing, and the key it was made on.
#pragma once

#include "registry/wide_string.h"

namespace registry_addon {

struct RegFailure {
  LSTATUS status = ERROR_SUCCESS;
  const char* syscall = "";
  WideString keyPath;  // as a .reg file spells it
};

}  // namespace registry_addon
