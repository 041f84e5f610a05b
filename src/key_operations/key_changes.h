// Creating and removing keys.
#pragma once

#include "key_operations/key_target.h"

namespace registry_addon {

// Creates the key and the keys above it; true when the key was made, false when it existed
// (a root key always exists).
bool createRegistryKey(const KeyTarget& target);

// Removes the key; true when it was there, false when not. Without `recursive` a key with
// sub-keys is not removed (the registry's refusal throws); with it, its whole tree goes.
// The target must not be a root key itself.
bool removeRegistryKey(const KeyTarget& target, bool recursive);

}  // namespace registry_addon
