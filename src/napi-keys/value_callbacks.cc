// Arguments: (path, view) for listValues; (path, name, view) for removeValue; (path, name,
// view, expand) for readValue; (path, name, type number, data Buffer, view) for writeValue.
#include "key_operations/typed_values.h"
#include "key_operations/value_changes.h"
#include "napi-keys/arguments.h"
#include "napi-keys/callbacks.h"
#include "napi-keys/results.h"

namespace registry_addon {

Napi::Value listValuesCallback(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 1);
  return namedValuesResult(info.Env(), listTypedValues(target));
}

Napi::Value readValueCallback(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 2);
  WideString name = valueNameArgument(info, 1);
  bool expand = flagArgument(info, 3, "options.expand");
  return typedValueResult(info.Env(), readTypedValue(target, name, expand));
}

Napi::Value writeValueCallback(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 4);
  WideString name = valueNameArgument(info, 1);
  TypedValue value = typedValueArgument(info, 2, 3);
  writeTypedValue(target, name, value);
  return info.Env().Undefined();
}

Napi::Value removeValueCallback(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 2);
  WideString name = valueNameArgument(info, 1);
  return Napi::Boolean::New(info.Env(), removeTypedValue(target, name));
}

}  // namespace registry_addon
