// The names of a key's sub-keys.
#pragma once

#include <optional>
#include <vector>

#include "key_operations/key_target.h"

namespace registry_addon {

// In the registry's enumeration order; nothing when the key does not exist.
std::optional<std::vector<WideString>> listSubKeys(const KeyTarget& target);

}  // namespace registry_addon
