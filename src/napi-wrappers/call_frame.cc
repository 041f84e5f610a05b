#include "napi-wrappers/call_frame.h"

#include "registry/text_conversion.h"

namespace registry_addon {
namespace {

static_assert(sizeof(WCHAR) == sizeof(char16_t), "WCHAR is a UTF-16 code unit");

// Node-API speaks char16_t; the registry code speaks WCHAR, the same units.
char16_t* asUtf16(WCHAR* text) { return reinterpret_cast<char16_t*>(text); }
const char16_t* asUtf16(const WCHAR* text) { return reinterpret_cast<const char16_t*>(text); }

void throwIfFailed(napi_env env, napi_status status) {
  if (status != napi_ok) throw Napi::Error::New(env);
}

// The longest UTF-8 sequence one character (or one replaced surrogate) takes.
constexpr std::size_t kLongestUtf8Sequence = 4;

}  // namespace

WideArgument::WideArgument(const Napi::CallbackInfo& info, std::size_t index) {
  napi_env env = info.Env();
  napi_value value = info[index];
  // The copy stops one unit short of the buffer; a text that filled it may have been cut.
  throwIfFailed(env,
                napi_get_value_string_utf16(env, value, asUtf16(stack_), kStackUnits, &length_));
  if (length_ + 1 >= kStackUnits) {
    throwIfFailed(env, napi_get_value_string_utf16(env, value, nullptr, 0, &length_));
    heap_.reset(new WCHAR[length_ + 1]);
    text_ = heap_.get();
    throwIfFailed(env,
                  napi_get_value_string_utf16(env, value, asUtf16(text_), length_ + 1, &length_));
  }
  replaceUnpairedSurrogates(text_, length_);
}

Utf8Argument::Utf8Argument(const Napi::CallbackInfo& info, std::size_t index) {
  napi_env env = info.Env();
  napi_value value = info[index];
  // The copy stops before a character that does not fit whole: a text that left less room
  // than the longest character may have been cut.
  throwIfFailed(env, napi_get_value_string_utf8(env, value, stack_, kStackBytes, &length_));
  if (length_ + 1 + kLongestUtf8Sequence > kStackBytes) {
    throwIfFailed(env, napi_get_value_string_utf8(env, value, nullptr, 0, &length_));
    heap_.reset(new char[length_ + 1]);
    text_ = heap_.get();
    throwIfFailed(env, napi_get_value_string_utf8(env, value, text_, length_ + 1, &length_));
  }
}

std::string textArgument(const Napi::CallbackInfo& info, std::size_t index) {
  // Not checked with IsString(): the conversion itself fails with napi_string_expected.
  return info[index].As<Napi::String>().Utf8Value();
}

std::uint32_t numberArgument(const Napi::CallbackInfo& info, std::size_t index) {
  // Checked first: Deno's napi_get_value_uint32 converts a string where Node.js refuses it.
  if (!info[index].IsNumber()) throw Napi::TypeError::New(info.Env(), "A number was expected");
  return info[index].As<Napi::Number>().Uint32Value();
}

Napi::Value stringResult(Napi::Env env, std::string_view text) {
  return Napi::String::New(env, text.data(), text.size());
}

Napi::Value wideStringResult(Napi::Env env, std::basic_string_view<WCHAR> text) {
  napi_value result;
  throwIfFailed(env, napi_create_string_utf16(env, asUtf16(text.data()), text.size(), &result));
  return Napi::Value(env, result);
}

Napi::Value numberResult(Napi::Env env, std::uint32_t number) {
  return Napi::Number::New(env, static_cast<double>(number));
}

Napi::Value booleanResult(Napi::Env env, bool flag) { return Napi::Boolean::New(env, flag); }

static Napi::Array stringArray(Napi::Env env, const std::vector<std::string>& items) {
  Napi::Array array = Napi::Array::New(env, items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    array.Set(static_cast<std::uint32_t>(i), stringResult(env, items[i]));
  }
  return array;
}

Napi::Value stringListsResult(Napi::Env env, const std::vector<std::string>& names,
                              const std::vector<std::string>& data) {
  Napi::Array nameArray = stringArray(env, names);
  Napi::Array dataArray = stringArray(env, data);
  Napi::Array result = Napi::Array::New(env, 2);
  result.Set(0u, nameArray);
  result.Set(1u, dataArray);
  return result;
}

}  // namespace registry_addon
