// The native key watcher, where the platform has one: on Windows, `KeyNotifier`, which waits
// for RegNotifyChangeKeyValue off the JavaScript thread and calls back on it. On Linux the
// hive files are watched from JavaScript (lib/watch), so nothing is added.
#pragma once

#include <napi.h>

namespace registry_addon {

void addKeyNotifier(Napi::Env env, Napi::Object exports);

}  // namespace registry_addon
