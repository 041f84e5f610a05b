// The eight functions of registry.node as Promises: the same argument conversions, the same
// shared registry operations, the same results.
#include "napi-async/callbacks.h"
#include "napi-async/promise_work.h"
#include "napi-wrappers/call_frame.h"
#include "registry/registry_operations.h"
#include "value_names/hashed_value_name.h"

namespace registry_addon {
namespace {

// These adapters give each existing result converter the exact `(Napi::Env, const Result&)`
// signature that PromiseWork's Convert pointer needs.
Napi::Value textResult(Napi::Env env, const std::string& text) { return stringResult(env, text); }
Napi::Value uint32Result(Napi::Env env, const std::uint32_t& number) {
  return numberResult(env, number);
}
Napi::Value flagResult(Napi::Env env, const bool& flag) { return booleanResult(env, flag); }
Napi::Value valueListResult(Napi::Env env, const ValueList& values) {
  // The names and the data are passed as two parallel lists.
  return stringListsResult(env, values.names, values.data);
}

}  // namespace

Napi::Value getStringPromise(const Napi::CallbackInfo& info) {
  // The arguments are converted before queuing, so a bad argument throws from the call itself and
  // no work is queued.
  std::string path = textArgument(info, 0);
  std::string valueName = textArgument(info, 1);
  std::string defaultText = textArgument(info, 2);
  return queuePromise<std::string>(
      info.Env(), [=] { return readString(path, valueName, defaultText); }, textResult);
}

Napi::Value getKeyValuesPromise(const Napi::CallbackInfo& info) {
  std::string path = textArgument(info, 0);
  return queuePromise<ValueList>(
      info.Env(), [=] { return listValues(path); }, valueListResult);
}

Napi::Value getUInt32Promise(const Napi::CallbackInfo& info) {
  std::string path = textArgument(info, 0);
  std::string valueName = textArgument(info, 1);
  // The number is converted here, on the JavaScript thread, like the strings.
  std::uint32_t defaultValue = numberArgument(info, 2);
  return queuePromise<std::uint32_t>(
      info.Env(), [=] { return readNumber(path, valueName, defaultValue); }, uint32Result);
}

Napi::Value setUInt32Promise(const Napi::CallbackInfo& info) {
  std::string path = textArgument(info, 0);
  std::string valueName = textArgument(info, 1);
  std::uint32_t number = numberArgument(info, 2);
  // storeNumber's bool success becomes the Promise's boolean through flagResult.
  return queuePromise<bool>(
      info.Env(), [=] { return storeNumber(path, valueName, number); }, flagResult);
}

Napi::Value setStringPromise(const Napi::CallbackInfo& info) {
  std::string path = textArgument(info, 0);
  std::string valueName = textArgument(info, 1);
  std::string text = textArgument(info, 2);
  return queuePromise<bool>(
      info.Env(), [=] { return storeString(path, valueName, text); }, flagResult);
}

Napi::Value getRegistryKeyNamePromise(const Napi::CallbackInfo& info) {
  std::string settingName = textArgument(info, 0);
  // Only hashedValueName runs on the pool; this call takes no path and reads no registry key.
  return queuePromise<std::string>(
      info.Env(), [=] { return hashedValueName(settingName); }, textResult);
}

Napi::Value setBinaryValuePromise(const Napi::CallbackInfo& info) {
  std::string path = textArgument(info, 0);
  std::string valueName = textArgument(info, 1);
  std::string text = textArgument(info, 2);
  return queuePromise<bool>(
      info.Env(), [=] { return storeBinary(path, valueName, text); }, flagResult);
}

// It takes a path and a value name, and queues removeValue with them.
Napi::Value deleteKeyPromise(const Napi::CallbackInfo& info) {
  std::string path = textArgument(info, 0);
  std::string valueName = textArgument(info, 1);
  return queuePromise<bool>(
      info.Env(), [=] { return removeValue(path, valueName); }, flagResult);
}

}  // namespace registry_addon
