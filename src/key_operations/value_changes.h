// Writing and removing values.
#pragma once

#include "key_operations/key_target.h"
#include "key_operations/typed_value.h"

namespace registry_addon {

// Stores the value, creating its key and the keys above it when missing.
void writeTypedValue(const KeyTarget& target, const WideString& name, const TypedValue& value);

// True when the value was there and is removed; false when it or its key did not exist.
bool removeTypedValue(const KeyTarget& target, const WideString& name);

}  // namespace registry_addon
