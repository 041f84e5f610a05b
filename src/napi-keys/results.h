// Results of the key operations converted to JavaScript values. Data takes the form its type
// and size call for: strings, a list of strings, a number, a BigInt; a Buffer otherwise, and
// whenever the size does not fit the type, so that no byte is lost or invented.
#pragma once

#include <napi.h>

#include <optional>
#include <vector>

#include "key_operations/key_information.h"
#include "key_operations/typed_value.h"

namespace registry_addon {

// The names, or undefined.
Napi::Value keyNamesResult(Napi::Env env, const std::optional<std::vector<WideString>>& names);

// [name, type, data, name, type, data, ...], or undefined.
Napi::Value namedValuesResult(Napi::Env env, const std::optional<std::vector<NamedValue>>& values);

// [type, data], or undefined.
Napi::Value typedValueResult(Napi::Env env, const std::optional<TypedValue>& value);

// [sub-key count, value count, last-write time in milliseconds since 1970 UTC], or undefined.
Napi::Value keyInformationResult(Napi::Env env, const std::optional<KeyInformation>& information);

}  // namespace registry_addon
