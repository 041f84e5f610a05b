// The native callbacks behind the key functions. Each converts its arguments, runs one key
// operation and converts its result; lib/keys gives them their public shape.
#pragma once

#include <napi.h>

namespace registry_addon {

Napi::Value listKeysCallback(const Napi::CallbackInfo& info);
Napi::Value listValuesCallback(const Napi::CallbackInfo& info);
Napi::Value readValueCallback(const Napi::CallbackInfo& info);
Napi::Value keyInfoCallback(const Napi::CallbackInfo& info);
Napi::Value createKeyCallback(const Napi::CallbackInfo& info);
Napi::Value writeValueCallback(const Napi::CallbackInfo& info);
Napi::Value removeValueCallback(const Napi::CallbackInfo& info);
Napi::Value removeKeyCallback(const Napi::CallbackInfo& info);
Napi::Value exportKeyCallback(const Napi::CallbackInfo& info);
Napi::Value importRegFileCallback(const Napi::CallbackInfo& info);

}  // namespace registry_addon
