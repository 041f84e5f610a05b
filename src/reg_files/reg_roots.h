// Key paths as .reg files spell them: a root's long name (HKEY_CURRENT_USER), then the sub-key.
#pragma once

#include <optional>

#include "reg_files/reg_model.h"

namespace registry_addon {

// The root and sub-key of `path`: a root's long or short name in any ASCII letter case (the
// shared prefix table), alone or followed by a backslash and a sub-key path. A trailing
// backslash is dropped. Nothing when the path begins with no root.
std::optional<RegKeyPath> splitRegKeyPath(const WCHAR* path, std::size_t length);

// The long name .reg files give `root`.
std::string_view regRootName(HKEY root);

}  // namespace registry_addon
