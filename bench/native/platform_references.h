// The references only one platform has, added to the benchmark module's exports: defined in
// linux_references.cc or win32_references.cc, whichever the build picks.
#pragma once

#include <napi.h>

void addPlatformReferences(Napi::Env env, Napi::Object exports);
