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

// The key's last-write time (a FILETIME). A key without a block of its own has the time of the
// first key below it that has one, as Wine gives it when it loads the hive; 0 without any.
unsigned long long key_write_time(const KeyRef& key, Hive* hive);

}  // namespace registry_unix
