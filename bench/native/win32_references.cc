// Windows references:
//   win32Prepare(subKey, valueName): the key and value win32ReadOnce reads, under
//     HKEY_CURRENT_USER, converted once.
//   win32ReadOnce(): RegOpenKeyExW, RegQueryValueExW into a 4096-byte buffer, RegCloseKey: the
//     bare Win32 read getString makes, once per JavaScript call, with no argument to convert.
//     Throws when the read fails.
#include <windows.h>

#include "napi-wrappers/call_frame.h"
#include "platform_references.h"
#include "registry/text_conversion.h"

namespace {

registry_addon::WideString preparedSubKey;
registry_addon::WideString preparedValueName;

Napi::Value win32Prepare(const Napi::CallbackInfo& info) {
  preparedSubKey = registry_addon::utf8ToWide(registry_addon::textArgument(info, 0));
  preparedValueName = registry_addon::utf8ToWide(registry_addon::textArgument(info, 1));
  return info.Env().Undefined();
}

Napi::Value win32ReadOnce(const Napi::CallbackInfo& info) {
  HKEY key = nullptr;
  LSTATUS status =
      RegOpenKeyExW(HKEY_CURRENT_USER, preparedSubKey.c_str(), 0, KEY_QUERY_VALUE, &key);
  if (status == ERROR_SUCCESS) {
    BYTE data[4096];
    DWORD type = REG_NONE;
    DWORD size = sizeof(data);
    status = RegQueryValueExW(key, preparedValueName.c_str(), nullptr, &type, data, &size);
    RegCloseKey(key);
  }
  if (status != ERROR_SUCCESS) throw Napi::Error::New(info.Env(), "the value cannot be read");
  return info.Env().Undefined();
}

}  // namespace

void addPlatformReferences(Napi::Env env, Napi::Object exports) {
  using registry_addon::guarded;
  exports.Set("win32Prepare", Napi::Function::New(env, guarded<win32Prepare>));
  exports.Set("win32ReadOnce", Napi::Function::New(env, guarded<win32ReadOnce>));
}
