/*
 * Builds the `promises` object from a fixed table of names and callbacks, each callback wrapped by
 * guarded, sets it on the module's exports, and then adds the key notifier. Registering a Promise
 * function takes one row in the table and its declaration in callbacks.h; the loop below needs no
 * change.
 */
#include "napi-async/exports.h"

#include "napi-async/callbacks.h"
#include "napi-watch/key_notifier.h"
#include "napi-wrappers/call_frame.h"

namespace registry_addon {
namespace {

// One exported Promise function: the property name under `promises` and the callback it runs.
struct PromiseEntry {
  const char* name;
  Callback callback;
};

constexpr PromiseEntry promiseTable[] = {
    {"getString", guarded<getStringPromise>},
    {"getKeyValues", guarded<getKeyValuesPromise>},
    {"getUInt32", guarded<getUInt32Promise>},
    {"setUInt32", guarded<setUInt32Promise>},
    {"setString", guarded<setStringPromise>},
    {"getRegistryKeyName", guarded<getRegistryKeyNamePromise>},
    {"setBinaryValue", guarded<setBinaryValuePromise>},
    {"deleteKey", guarded<deleteKeyPromise>},
    {"listKeys", guarded<listKeysPromise>},
    {"listValues", guarded<listValuesPromise>},
    {"readValue", guarded<readValuePromise>},
    {"keyInfo", guarded<keyInfoPromise>},
    {"createKey", guarded<createKeyPromise>},
    {"writeValue", guarded<writeValuePromise>},
    {"removeValue", guarded<removeValuePromise>},
    {"removeKey", guarded<removeKeyPromise>},
    {"exportKey", guarded<exportKeyPromise>},
    {"importRegFile", guarded<importRegFilePromise>},
};

}  // namespace

void addAsyncExports(Napi::Env env, Napi::Object exports) {
  Napi::Object promises = Napi::Object::New(env);
  for (const PromiseEntry& entry : promiseTable) {
    // The name is also passed to Napi::Function::New, so the JavaScript function carries it as its
    // name.
    promises.Set(entry.name, Napi::Function::New(env, entry.callback, entry.name));
  }
  exports.Set("promises", promises);
  // The notifier is set on the module's exports themselves, not under `promises`.
  addKeyNotifier(env, exports);
}

}  // namespace registry_addon
