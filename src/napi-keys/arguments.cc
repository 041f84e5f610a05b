/*
 * Converts the JavaScript arguments of the key functions into the plain values the key operations
 * take, checking each one and never coercing it. Strings are read as raw UTF-16 code units and
 * refused if they hold U+0000. A path must begin with a root key, and the view must be exactly the
 * number 64 or 32. Type numbers must be whole DWORDs, and data Buffers are copied into owned
 * bytes. Every refusal throws a TypeError or RangeError that names the argument, so no unchecked
 * value reaches a key operation.
 */
#include "napi-keys/arguments.h"

#include <limits>
#include <optional>
#include <string>

#include "registry/root_prefixes.h"

namespace registry_addon {
namespace {

// The reinterpret_casts between WCHAR and char16_t buffers below depend on the two having the same
// size.
static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on every target");

// The string's UTF-16 code units as they are, unpaired surrogates included.
WideString wideText(const Napi::Value& value) {
  napi_env env = value.Env();
  // The first call, with no buffer, only reports the string's length in UTF-16 code units, not
  // counting a terminator.
  std::size_t length = 0;
  NAPI_THROW_IF_FAILED(env, napi_get_value_string_utf16(env, value, nullptr, 0, &length),
                       WideString());
  WideString text(length, WCHAR(0));
  // The buffer size passed is one more than the length because N-API counts the terminator in it;
  // passing only `length` would cut off the last code unit.
  NAPI_THROW_IF_FAILED(
      env,
      napi_get_value_string_utf16(env, value, reinterpret_cast<char16_t*>(text.data()), length + 1,
                                  &length),
      WideString());
  return text;
}

WideString stringArgument(const Napi::CallbackInfo& info, std::size_t index, const char* what) {
  // This checks the type instead of converting: the number 5 is refused rather than turned into
  // "5".
  if (info[index].Type() != napi_string) {
    throw Napi::TypeError::New(info.Env(), std::string(what) + " must be a string");
  }
  WideString text = wideText(info[index]);
  // The Win32 registry calls take NUL-terminated strings, so an embedded U+0000 would silently cut
  // the name short.
  if (text.find(WCHAR(0)) != WideString::npos) {
    throw Napi::TypeError::New(info.Env(), std::string(what) + " must not contain U+0000");
  }
  return text;
}

}  // namespace

REGSAM viewArgument(const Napi::CallbackInfo& info, std::size_t index) {
  // The comparison is exact: 64 or 32.0 passes, while 64.5, "64" or a missing argument falls
  // through to the RangeError.
  if (info[index].Type() == napi_number) {
    double view = info[index].As<Napi::Number>().DoubleValue();
    if (view == 64) return KEY_WOW64_64KEY;
    if (view == 32) return KEY_WOW64_32KEY;
  }
  throw Napi::RangeError::New(info.Env(), "options.view must be 64 or 32");
}

KeyTarget keyTargetArgument(const Napi::CallbackInfo& info, std::size_t pathIndex,
                            std::size_t viewIndex) {
  WideString path = stringArgument(info, pathIndex, "path");
  std::optional<SplitPath> split = splitAnyRootPath(path);
  // splitAnyRootPath gives no value when the path starts with none of the listed root names, long
  // or short.
  if (!split) {
    throw Napi::TypeError::New(info.Env(),
                               "path must begin with a root key: HKEY_CURRENT_USER, "
                               "HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS, "
                               "HKEY_CURRENT_CONFIG or HKCU, HKLM, HKCR, HKU, HKCC");
  }
  return {split->root, std::move(split->subKey), viewArgument(info, viewIndex)};
}

KeyTarget removableKeyArgument(const Napi::CallbackInfo& info, std::size_t pathIndex,
                               std::size_t viewIndex) {
  KeyTarget target = keyTargetArgument(info, pathIndex, viewIndex);
  // Both "HKCU" and "HKCU\" name the root itself; their sub-key is empty or a lone backslash.
  if (target.subKey.empty() || target.subKey == WideString(1, WCHAR('\\'))) {
    throw Napi::TypeError::New(info.Env(), "path names a root key, which cannot be removed");
  }
  return target;
}

WideString valueNameArgument(const Napi::CallbackInfo& info, std::size_t index) {
  return stringArgument(info, index, "name");
}

TypedValue typedValueArgument(const Napi::CallbackInfo& info, std::size_t typeIndex,
                              std::size_t dataIndex) {
  TypedValue value;
  if (info[typeIndex].Type() != napi_number) {
    throw Napi::TypeError::New(info.Env(), "type must be a number");
  }
  double type = info[typeIndex].As<Napi::Number>().DoubleValue();
  // NaN fails the range test because every comparison with NaN is false. The range is checked
  // before the cast because casting an out-of-range double to an integer is undefined. The round
  // trip refuses fractions: 1.5 casts to 1, and 1.0 differs from 1.5.
  if (!(type >= 0 && type <= std::numeric_limits<DWORD>::max()) ||
      type != static_cast<double>(static_cast<DWORD>(type))) {
    throw Napi::RangeError::New(info.Env(), "type must be an integer from 0 to 4294967295");
  }
  value.type = static_cast<DWORD>(type);
  if (!info[dataIndex].IsBuffer()) throw Napi::TypeError::New(info.Env(), "data must be a Buffer");
  Napi::Buffer<char> data = info[dataIndex].As<Napi::Buffer<char>>();
  // A Buffer can be longer than a DWORD can count on a 64-bit host, and registry data sizes are
  // DWORDs.
  if (data.Length() > std::numeric_limits<DWORD>::max()) {
    throw Napi::RangeError::New(info.Env(), "data must be at most 4294967295 bytes");
  }
  // The bytes are copied, so the TypedValue does not depend on the Buffer staying alive.
  value.bytes.assign(data.Data(), data.Length());
  return value;
}

bool flagArgument(const Napi::CallbackInfo& info, std::size_t index, const char* what) {
  if (info[index].Type() != napi_boolean) {
    throw Napi::TypeError::New(info.Env(), std::string(what) + " must be a boolean");
  }
  return info[index].As<Napi::Boolean>().Value();
}

}  // namespace registry_addon
