// The Promise-returning callbacks: the eight functions of registry.node, the key functions and
// the .reg file functions,
// each with the arguments of its synchronous counterpart, checked before the work is queued.
#pragma once

#include <napi.h>

namespace registry_addon {

Napi::Value getStringPromise(const Napi::CallbackInfo& info);
Napi::Value getKeyValuesPromise(const Napi::CallbackInfo& info);
Napi::Value getUInt32Promise(const Napi::CallbackInfo& info);
Napi::Value setUInt32Promise(const Napi::CallbackInfo& info);
Napi::Value setStringPromise(const Napi::CallbackInfo& info);
Napi::Value getRegistryKeyNamePromise(const Napi::CallbackInfo& info);
Napi::Value setBinaryValuePromise(const Napi::CallbackInfo& info);
Napi::Value deleteKeyPromise(const Napi::CallbackInfo& info);

Napi::Value listKeysPromise(const Napi::CallbackInfo& info);
Napi::Value listValuesPromise(const Napi::CallbackInfo& info);
Napi::Value readValuePromise(const Napi::CallbackInfo& info);
Napi::Value keyInfoPromise(const Napi::CallbackInfo& info);
Napi::Value createKeyPromise(const Napi::CallbackInfo& info);
Napi::Value writeValuePromise(const Napi::CallbackInfo& info);
Napi::Value removeValuePromise(const Napi::CallbackInfo& info);
Napi::Value removeKeyPromise(const Napi::CallbackInfo& info);

Napi::Value exportKeyPromise(const Napi::CallbackInfo& info);
Napi::Value importRegFilePromise(const Napi::CallbackInfo& info);

}  // namespace registry_addon
