// Arguments of the key functions, converted on the JavaScript thread into the plain requests
// the key operations take. Each conversion checks its argument and throws a TypeError or
// RangeError naming it; nothing is converted by coercion.
#pragma once

#include <napi.h>

#include <cstddef>

#include "key_operations/key_target.h"
#include "key_operations/typed_value.h"

namespace registry_addon {

// The key named by the path at `pathIndex`, in the view (64 or 32) at `viewIndex`. A path
// that begins with no root key, or holds U+0000, throws a TypeError.
KeyTarget keyTargetArgument(const Napi::CallbackInfo& info, std::size_t pathIndex,
                            std::size_t viewIndex);

// The same, refusing a path that names a root key itself (a TypeError).
KeyTarget removableKeyArgument(const Napi::CallbackInfo& info, std::size_t pathIndex,
                               std::size_t viewIndex);

// A value name: a string without U+0000; the empty string names the default value.
WideString valueNameArgument(const Napi::CallbackInfo& info, std::size_t index);

// A type number and a Buffer with the data's bytes.
TypedValue typedValueArgument(const Napi::CallbackInfo& info, std::size_t typeIndex,
                              std::size_t dataIndex);

// A registry view, 64 or 32: KEY_WOW64_64KEY or KEY_WOW64_32KEY.
REGSAM viewArgument(const Napi::CallbackInfo& info, std::size_t index);

bool flagArgument(const Napi::CallbackInfo& info, std::size_t index, const char* what);

}  // namespace registry_addon
