// The key module's record, its registration with the host, and its export table. The
// platform's static initialiser, shared with registry.node, calls registerRegistryModule.
#include <cstddef>
#include <new>

#include "napi-async/exports.h"
#include "napi-keys/callbacks.h"
#include "napi-keys/registry_error.h"
#include "napi-wrappers/call_frame.h"
#include "napi-wrappers/module.h"

namespace registry_addon {
namespace {

struct ExportEntry {
  const char* name;
  Callback callback;
};

template <Callback callback>
constexpr Callback exported = guarded<reportingFailures<callback>>;

// Installed in this order; the properties enumerate in it.
constexpr ExportEntry exportTable[] = {
    {"listKeys", exported<listKeysCallback>},
    {"listValues", exported<listValuesCallback>},
    {"readValue", exported<readValueCallback>},
    {"keyInfo", exported<keyInfoCallback>},
    {"createKey", exported<createKeyCallback>},
    {"writeValue", exported<writeValueCallback>},
    {"removeValue", exported<removeValueCallback>},
    {"removeKey", exported<removeKeyCallback>},
    {"exportKey", exported<exportKeyCallback>},
    {"importRegFile", exported<importRegFileCallback>},
};

Napi::Object init(Napi::Env env, Napi::Object exports) {
  try {
    for (const ExportEntry& entry : exportTable) {
      exports.Set(entry.name, Napi::Function::New(env, entry.callback, entry.name));
    }
    addAsyncExports(env, exports);
  } catch (const std::bad_alloc&) {
    throw Napi::Error::New(env, "Out of memory");
  }
  return exports;
}

napi_value registerFunction(napi_env env, napi_value exports) {
  return Napi::RegisterModule(env, exports, init);
}

napi_module moduleRecord = {
    1,                 // nm_version
    0,                 // nm_flags
    __FILE__,          // nm_filename
    registerFunction,  // nm_register_func
    "registry_keys",   // nm_modname
    nullptr,           // nm_priv
    {nullptr, nullptr, nullptr, nullptr},
};

}  // namespace
}  // namespace registry_addon

extern "C" void registerRegistryModule() { napi_module_register(&registry_addon::moduleRecord); }
