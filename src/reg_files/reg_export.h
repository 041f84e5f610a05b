// Writes a key and its whole tree as .reg text, reading it through the Win32 calls: the key,
// its values in the registry's order, then each sub-key's tree in the registry's order.
#pragma once

#include "reg_files/reg_failure.h"
#include "reg_files/reg_model.h"

namespace registry_addon {

// The whole file's text, header included, read in the registry view `view` (KEY_WOW64_64KEY or
// KEY_WOW64_32KEY). False, with `failure` set, when a key of the tree cannot be opened or read
// (ERROR_FILE_NOT_FOUND when the key itself does not exist).
bool exportRegTree(const RegKeyPath& path, REGSAM view, RegFormat format, WideString& text,
                   RegFailure& failure);

}  // namespace registry_addon
