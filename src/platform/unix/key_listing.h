// The sub-keys of a key in the order Wine enumerates them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hive.h"
#include "key_handles.h"

namespace registry_unix {

using KeyNames = std::vector<std::u16string>;

// The names of the direct sub-keys of `key`, whose hive is `hive` (null when it has no file).
// The list of the key listed last is kept while its hive's set of keys is unchanged, so that
// enumerating a key one index at a time reads the hive once.
std::shared_ptr<const KeyNames> sub_key_names(const KeyRef& key, const Hive* hive);

}  // namespace registry_unix
