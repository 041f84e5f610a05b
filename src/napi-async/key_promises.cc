// The key functions as Promises. Arguments as the synchronous native callbacks take them:
// (path, view); (path, view, recursive) for removeKey; (path, name, view) for removeValue;
// (path, name, view, expand) for readValue; (path, name, type number, data Buffer, view) for
// writeValue.
#include "key_operations/key_changes.h"
#include "key_operations/key_information.h"
#include "key_operations/sub_keys.h"
#include "key_operations/typed_values.h"
#include "key_operations/value_changes.h"
#include "napi-async/callbacks.h"
#include "napi-async/promise_work.h"
#include "napi-keys/arguments.h"
#include "napi-keys/results.h"

namespace registry_addon {
namespace {

using KeyNames = std::optional<std::vector<WideString>>;
using NamedValues = std::optional<std::vector<NamedValue>>;
using FoundValue = std::optional<TypedValue>;
using FoundInformation = std::optional<KeyInformation>;

// Turns the worker's bool into a JavaScript boolean, the result of the functions that report
// whether something changed.
Napi::Value flagResult(Napi::Env env, const bool& flag) { return Napi::Boolean::New(env, flag); }
// Drops the worker's bool so the Promise resolves with undefined.
Napi::Value noResult(Napi::Env env, const bool&) { return env.Undefined(); }

}  // namespace

// Arguments are read and checked here, before queuePromise, so bad input is reported before any
// work is queued.
Napi::Value listKeysPromise(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 1);
  // The [=] capture copies the target into the lambda, so the queued work does not depend on the
  // CallbackInfo once this call returns.
  return queuePromise<KeyNames>(
      info.Env(), [=] { return listSubKeys(target); }, keyNamesResult);
}

Napi::Value listValuesPromise(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 1);
  return queuePromise<NamedValues>(
      info.Env(), [=] { return listTypedValues(target); }, namedValuesResult);
}

Napi::Value readValuePromise(const Napi::CallbackInfo& info) {
  // The view is the third argument here because the value name sits at index 1.
  KeyTarget target = keyTargetArgument(info, 0, 2);
  WideString name = valueNameArgument(info, 1);
  // The expand flag is the fourth argument, after the view.
  bool expand = flagArgument(info, 3, "options.expand");
  return queuePromise<FoundValue>(
      info.Env(), [=] { return readTypedValue(target, name, expand); }, typedValueResult);
}

Napi::Value keyInfoPromise(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 1);
  return queuePromise<FoundInformation>(
      info.Env(), [=] { return queryKeyInformation(target); }, keyInformationResult);
}

// The Promise resolves true when the key was made and false when it already existed.
Napi::Value createKeyPromise(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 1);
  return queuePromise<bool>(
      info.Env(), [=] { return createRegistryKey(target); }, flagResult);
}

Napi::Value writeValuePromise(const Napi::CallbackInfo& info) {
  // The view is the fifth argument, after the name, the type number and the data Buffer.
  KeyTarget target = keyTargetArgument(info, 0, 4);
  WideString name = valueNameArgument(info, 1);
  // The type number comes from index 2 and the data Buffer from index 3.
  TypedValue value = typedValueArgument(info, 2, 3);
  return queuePromise<bool>(
      info.Env(),
      [=] {
        // writeTypedValue returns nothing, so the lambda returns true only to give queuePromise a
        // result type; noResult then resolves undefined.
        writeTypedValue(target, name, value);
        return true;
      },
      noResult);
}

Napi::Value removeValuePromise(const Napi::CallbackInfo& info) {
  // As in readValue, the view follows the name, at index 2.
  KeyTarget target = keyTargetArgument(info, 0, 2);
  WideString name = valueNameArgument(info, 1);
  return queuePromise<bool>(
      info.Env(), [=] { return removeTypedValue(target, name); }, flagResult);
}

Napi::Value removeKeyPromise(const Napi::CallbackInfo& info) {
  // removableKeyArgument is used here instead of keyTargetArgument, because removeRegistryKey must
  // not be given a root key.
  KeyTarget target = removableKeyArgument(info, 0, 1);
  // The recursive flag is the third argument, after the view.
  bool recursive = flagArgument(info, 2, "options.recursive");
  return queuePromise<bool>(
      info.Env(), [=] { return removeRegistryKey(target, recursive); }, flagResult);
}

}  // namespace registry_addon
