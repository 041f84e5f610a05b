// Registry failures as JavaScript errors: an Error carrying `errno` (the Win32 status) and
// `syscall` (the call that failed), which lib/keys turns into a RegistryError.
#pragma once

#include <napi.h>

#include "key_operations/key_target.h"
#include "napi-wrappers/call_frame.h"

namespace registry_addon {

Napi::Error registryError(Napi::Env env, const RegistryFailure& failure);

// Runs `callback`, turning a RegistryFailure into its JavaScript error.
template <Callback callback>
Napi::Value reportingFailures(const Napi::CallbackInfo& info) {
  try {
    return callback(info);
  } catch (const RegistryFailure& failure) {
    throw registryError(info.Env(), failure);
  }
}

}  // namespace registry_addon
