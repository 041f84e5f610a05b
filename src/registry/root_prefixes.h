// Registry paths: a root key's name and the sub-key path behind it.
#pragma once

#include <optional>

#include "registry/wide_string.h"

namespace registry_addon {

struct SplitPath {
  HKEY root;
  WideString subKey;
};

// The root key and sub-key path of `path`, or nothing when it begins with none of the
// prefixes "HKEY_CURRENT_USER\\", "HKEY_LOCAL_MACHINE\\", "HKEY_CLASSES_ROOT\\" (any ASCII
// letter case). The path is read up to its first NUL.
std::optional<SplitPath> splitRootPrefix(const WideString& path);

// The same for every root, by its long or short name ("HKEY_USERS" or "HKU", ...), in any
// ASCII letter case, followed by a backslash or by the end of the path (the root itself).
std::optional<SplitPath> splitAnyRootPath(const WideString& path);

}  // namespace registry_addon
