// Values with their types and whole data, whatever their size.
#pragma once

#include <optional>
#include <vector>

#include "key_operations/key_target.h"
#include "key_operations/typed_value.h"

namespace registry_addon {

// Every value of the key, in the registry's enumeration order; nothing when the key does not
// exist.
std::optional<std::vector<NamedValue>> listTypedValues(const KeyTarget& target);

// One value; nothing when the key or the value does not exist. With `expand`, a REG_EXPAND_SZ
// comes back with the environment variables it names replaced (its type unchanged).
std::optional<TypedValue> readTypedValue(const KeyTarget& target, const WideString& name,
                                         bool expand);

}  // namespace registry_addon
