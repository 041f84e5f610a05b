// Symbolic-link keys, followed as Wine follows them when a key is opened or created. A link
// key (a block marked #link) names its target in its REG_LINK value SymbolicLinkValue, as a
// full path: \Registry\Machine\... or \Registry\User\<the user's SID>\....
#pragma once

#include <string>
#include <string_view>

#include "key_handles.h"
#include "win32_api.h"
#include "wine_prefix.h"

namespace registry_unix {

enum class LinkUse { kOpen, kCreate };

// Rewrites `key` (hive, path, folded) to the key its path reaches once every link along it
// is followed, links in link targets included. As in Wine: more than 32 links on the way (a
// loop among them) is ERROR_INVALID_PARAMETER; a link with no target, or a target outside the
// prefix's hives, is ERROR_FILE_NOT_FOUND; a missing target is created by kCreate only when
// the key above it exists (ERROR_FILE_NOT_FOUND otherwise). Existence of the final key is left
// to the caller.
LONG follow_links(KeyRef& key, LinkUse use);

// The hive and path a full registry path names; false for a path outside the prefix's hives.
bool split_registry_path(std::u16string_view full, HiveId& hive, std::u16string& path);

}  // namespace registry_unix
