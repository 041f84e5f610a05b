// What the key module adds beside its synchronous functions: `promises`, the Promise-returning
// variants of every function, and the platform's key watcher where it has a native one.
#pragma once

#include <napi.h>

namespace registry_addon {

void addAsyncExports(Napi::Env env, Napi::Object exports);

}  // namespace registry_addon
