/*
 * Builds a setting's value name by appending its hash suffix, joined in a 512-byte stack buffer
 * when both fit, else returned by hashedValueName.
 */
#include <cstring>

#include "napi-wrappers/call_frame.h"
#include "napi-wrappers/callbacks.h"
#include "value_names/hashed_value_name.h"

namespace registry_addon {

// A short name and its result stay on the stack.
Napi::Value getRegistryKeyName(const Napi::CallbackInfo& info) {
  Utf8Argument settingName(info, 0);
  std::string_view name = settingName.view();
  HashSuffix hashSuffix(name);
  std::string_view suffix = hashSuffix.view();
  char result[512];
  // A name and suffix totalling exactly 512 bytes still fit; 513 take the hashedValueName path.
  if (name.size() + suffix.size() > sizeof result) {
    return stringResult(info.Env(), hashedValueName(name));
  }
  std::memcpy(result, name.data(), name.size());
  std::memcpy(result + name.size(), suffix.data(), suffix.size());
  return stringResult(info.Env(), {result, name.size() + suffix.size()});
}

}  // namespace registry_addon
