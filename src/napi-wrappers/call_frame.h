// The frame every exported function runs in: arguments read and converted one at a time, in
// order, without coercion; results built with explicit lengths. A failed Node-API call throws
// Napi::Error, which the callback wrapper turns into the JavaScript exception.
#pragma once

#include <napi.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "registry/wide_string.h"

namespace registry_addon {

// Argument `index` (from 0) as UTF-8, zero bytes included; `undefined` when it is missing.
// Anything but a string throws a TypeError.
std::string textArgument(const Napi::CallbackInfo& info, std::size_t index);

// Argument `index` as UTF-16, read straight into a buffer on the stack when it fits, each
// unpaired surrogate replaced by U+FFFD (what a round trip through UTF-8 gives), zero units
// included and a NUL after the text. A missing argument or anything but a string throws a
// TypeError, as for textArgument.
class WideArgument {
 public:
  WideArgument(const Napi::CallbackInfo& info, std::size_t index);
  WideArgument(const WideArgument&) = delete;
  WideArgument& operator=(const WideArgument&) = delete;

  std::basic_string_view<WCHAR> view() const { return {text_, length_}; }

 private:
  static constexpr std::size_t kStackUnits = 512;

  WCHAR stack_[kStackUnits];
  std::unique_ptr<WCHAR[]> heap_;  // for a longer text
  WCHAR* text_ = stack_;
  std::size_t length_ = 0;
};

// Argument `index` as UTF-8 (unpaired surrogates as U+FFFD, zero bytes included), read into a
// buffer on the stack when it fits; errors as for textArgument.
class Utf8Argument {
 public:
  Utf8Argument(const Napi::CallbackInfo& info, std::size_t index);
  Utf8Argument(const Utf8Argument&) = delete;
  Utf8Argument& operator=(const Utf8Argument&) = delete;

  std::string_view view() const { return {text_, length_}; }

 private:
  static constexpr std::size_t kStackBytes = 512;

  char stack_[kStackBytes];
  std::unique_ptr<char[]> heap_;  // for a longer text
  char* text_ = stack_;
  std::size_t length_ = 0;
};

// Argument `index` as an unsigned 32-bit number (ToUint32); anything but a number throws a
// TypeError.
std::uint32_t numberArgument(const Napi::CallbackInfo& info, std::size_t index);

Napi::Value stringResult(Napi::Env env, std::string_view text);
// A string of UTF-16 code units as they are (the caller has replaced unpaired surrogates).
Napi::Value wideStringResult(Napi::Env env, std::basic_string_view<WCHAR> text);
Napi::Value numberResult(Napi::Env env, std::uint32_t number);
Napi::Value booleanResult(Napi::Env env, bool flag);
// [names, data]: two arrays of strings, the first built completely before the second.
Napi::Value stringListsResult(Napi::Env env, const std::vector<std::string>& names,
                              const std::vector<std::string>& data);

using Callback = Napi::Value (*)(const Napi::CallbackInfo&);

// Runs `callback` so that only Napi::Error leaves it: any other C++ exception reaching the
// host would abort the process, so running out of memory (or any other failure of the
// standard library) becomes a JavaScript Error.
template <Callback callback>
Napi::Value guarded(const Napi::CallbackInfo& info) {
  try {
    return callback(info);
  } catch (const Napi::Error&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw Napi::Error::New(info.Env(), "Out of memory");
  } catch (const std::exception& error) {
    throw Napi::Error::New(info.Env(), error.what());
  }
}

}  // namespace registry_addon
