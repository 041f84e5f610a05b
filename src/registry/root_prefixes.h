// Registry paths: a root key's name and the sub-key path behind it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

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

// The root key of `path` and the length of its prefix, by the rules of splitRootPrefix; the
// sub-key path is the rest of `path`, up to its first NUL.
struct RootPrefixMatch {
  HKEY root;
  std::size_t length;
};
std::optional<RootPrefixMatch> matchRootPrefix(std::basic_string_view<WCHAR> path);

// The same for every root, by its long or short name ("HKEY_USERS" or "HKU", ...), in any
// ASCII letter case, followed by a backslash or by the end of the path (the root itself).
std::optional<SplitPath> splitAnyRootPath(const WideString& path);

}  // namespace registry_addon
