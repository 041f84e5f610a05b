// The benchmark's reference calls, as a Node-API module built like ours:
//   emptyCall(a, b, c): three strings converted as getString converts its arguments, then
//     nothing; returns undefined.
//   echoCall(text): one string converted and returned, as getRegistryKeyName does around its
//     hash.
// and the platform's own references (linux_references.h, win32_references.h).
#include <napi.h>

#include "napi-wrappers/call_frame.h"
#include "platform_references.h"

namespace {

using registry_addon::guarded;

Napi::Value emptyCall(const Napi::CallbackInfo& info) {
  registry_addon::WideArgument path(info, 0);
  registry_addon::WideArgument valueName(info, 1);
  registry_addon::WideArgument defaultText(info, 2);
  return info.Env().Undefined();
}

Napi::Value echoCall(const Napi::CallbackInfo& info) {
  return registry_addon::stringResult(info.Env(), registry_addon::textArgument(info, 0));
}

Napi::Object init(Napi::Env env, Napi::Object exports) {
  exports.Set("emptyCall", Napi::Function::New(env, guarded<emptyCall>));
  exports.Set("echoCall", Napi::Function::New(env, guarded<echoCall>));
  addPlatformReferences(env, exports);
  return exports;
}

}  // namespace

NODE_API_MODULE(bench_addon, init)
