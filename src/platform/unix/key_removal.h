// Removing keys as Wine's RegDeleteKeyExW and RegDeleteTreeW do. The caller names the key as
// Wine opens it, links along its path and its own link followed: removing a link key removes
// its target, and the link stays, naming no key.
#pragma once

#include "key_handles.h"
#include "win32_api.h"

namespace registry_unix {

// Removes `key`; a key with sub-keys is ERROR_ACCESS_DENIED, a missing one ERROR_FILE_NOT_FOUND.
LONG remove_key(const KeyRef& key);

// Removes the sub-keys of `key`, then `key` itself, or only its values with `keep_key`. A tree
// with no link in it goes in one write of its hive. Otherwise, as Wine does, one sub-key at a
// time, the first listed first, a link followed to its target: the target is removed and the
// link, listed first again, names no key, which ends the removal with ERROR_FILE_NOT_FOUND,
// what was removed staying removed. A link entered within 32 others (a loop of links, on
// which Wine does not return) is ERROR_INVALID_PARAMETER.
LONG remove_tree(const KeyRef& key, bool keep_key);

}  // namespace registry_unix
