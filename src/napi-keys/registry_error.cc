/*
 * Builds the message "<call> failed with status <n>" for a RegistryFailure and also sets the same
 * two values as `syscall` and `errno`.
 */
#include "napi-keys/registry_error.h"

#include <string>

namespace registry_addon {

Napi::Error registryError(Napi::Env env, const RegistryFailure& failure) {
  std::string message =
      std::string(failure.call()) + " failed with status " + std::to_string(failure.status());
  Napi::Error error = Napi::Error::New(env, message);
  error.Set("errno", Napi::Number::New(env, failure.status()));
  error.Set("syscall", Napi::String::New(env, failure.call()));
  return error;
}

}  // namespace registry_addon
