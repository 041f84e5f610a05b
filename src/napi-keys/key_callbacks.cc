// Arguments: (path, view) and, for removeKey, (path, view, recursive).
#include "key_operations/key_changes.h"
#include "key_operations/key_information.h"
#include "key_operations/sub_keys.h"
#include "napi-keys/arguments.h"
#include "napi-keys/callbacks.h"
#include "napi-keys/results.h"

namespace registry_addon {

// listSubKeys may yield no list; keyNamesResult turns that into undefined rather than an empty
// array.
Napi::Value listKeysCallback(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 1);
  return keyNamesResult(info.Env(), listSubKeys(target));
}

Napi::Value keyInfoCallback(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 1);
  return keyInformationResult(info.Env(), queryKeyInformation(target));
}

Napi::Value createKeyCallback(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 1);
  // createRegistryKey's bool becomes the JavaScript boolean result.
  return Napi::Boolean::New(info.Env(), createRegistryKey(target));
}

Napi::Value removeKeyCallback(const Napi::CallbackInfo& info) {
  // removableKeyArgument refuses a root key before `recursive` is read, so "HKLM" throws the
  // root-key TypeError whatever that flag is.
  KeyTarget target = removableKeyArgument(info, 0, 1);
  bool recursive = flagArgument(info, 2, "options.recursive");
  return Napi::Boolean::New(info.Env(), removeRegistryKey(target, recursive));
}

}  // namespace registry_addon
