// The root keys of .reg files and of exportKey's paths: long names (HKEY_CURRENT_USER) and
// short ones (HKCU), ASCII letters in any case.
#pragma once

#include <optional>

#include "reg_files/reg_model.h"

namespace registry_addon {

// The root and sub-key of `path` ("ROOT", "ROOT\", or "ROOT\sub\key"); nothing when it does not
// begin with a root name. A trailing backslash is dropped.
std::optional<RegKeyPath> splitRegKeyPath(const WCHAR* path, std::size_t length);

}  // namespace registry_addon
