/*
 * Converts the key operations' results into JavaScript values. A missing result (an empty
 * optional) becomes undefined. Lists are flattened into one array with a fixed number of slots per
 * item. Value data is decoded by its type only when its size fits, and otherwise returned as a
 * Buffer. Last-write times are turned from FILETIME into milliseconds since 1970.
 */
#include "napi-keys/results.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace registry_addon {
namespace {

// FILETIME of 1970-01-01 UTC, and its intervals per millisecond.
constexpr std::uint64_t kUnixEpochFileTime = 116444736000000000ull;
// FILETIME counts 100-nanosecond intervals, so there are 10,000 of them per millisecond.
constexpr double kFileTimePerMillisecond = 10000.0;

Napi::Value wideString(Napi::Env env, const WCHAR* units, std::size_t count) {
  napi_value result = nullptr;
  NAPI_THROW_IF_FAILED(
      env, napi_create_string_utf16(env, reinterpret_cast<const char16_t*>(units), count, &result),
      Napi::Value());
  return Napi::Value(env, result);
}

// String data's code units, copied out so that they are aligned.
std::u16string codeUnits(const std::string& bytes) {
  // An odd final byte would be dropped here, but data() sends only even sizes. Copying into a
  // u16string avoids reading 16-bit units from std::string storage that may be misaligned.
  std::u16string units(bytes.size() / 2, u'\0');
  std::memcpy(units.data(), bytes.data(), units.size() * 2);
  return units;
}

// REG_SZ and REG_EXPAND_SZ: the code units less one final NUL.
Napi::Value stringData(Napi::Env env, const std::string& bytes) {
  std::u16string units = codeUnits(bytes);
  // Only one final NUL is dropped: the units a, b, NUL, NUL become "a", "b", NUL.
  if (!units.empty() && units.back() == u'\0') units.pop_back();
  return wideString(env, reinterpret_cast<const WCHAR*>(units.data()), units.size());
}

// REG_MULTI_SZ: strings each ended by a NUL, and a NUL ending the list. A missing list end or
// last terminator is tolerated; no data, one NUL or two make an empty list.
Napi::Value stringListData(Napi::Env env, const std::string& bytes) {
  std::u16string units = codeUnits(bytes);
  // Up to two final NULs are removed before splitting. For example, "a\0b\0\0" becomes "a\0b",
  // giving ["a", "b"]. Also "a\0\0b\0\0" becomes "a\0\0b", giving ["a", "", "b"], so empty strings
  // inside the list are kept.
  for (int end = 0; end < 2 && !units.empty() && units.back() == u'\0'; ++end) units.pop_back();
  Napi::Array list = Napi::Array::New(env);
  std::uint32_t count = 0;
  std::size_t start = 0;
  while (start < units.size()) {
    std::size_t end = units.find(u'\0', start);
    // The last string, left without a terminator after trimming, runs to the end of the data.
    if (end == std::u16string::npos) end = units.size();
    list.Set(count++,
             wideString(env, reinterpret_cast<const WCHAR*>(units.data() + start), end - start));
    start = end + 1;
  }
  return list;
}

std::uint64_t littleEndian(const std::string& bytes) {
  std::uint64_t number = 0;
  // The loop walks from the last byte to the first, so the first byte ends up least significant:
  // 01 00 00 00 gives 1.
  for (std::size_t i = bytes.size(); i-- > 0;) number = number << 8 | std::uint8_t(bytes[i]);
  return number;
}

std::uint64_t bigEndian(const std::string& bytes) {
  std::uint64_t number = 0;
  // Here the first byte is most significant: 00 00 00 01 gives 1.
  for (char byte : bytes) number = number << 8 | std::uint8_t(byte);
  return number;
}

Napi::Value bufferData(Napi::Env env, const std::string& bytes) {
  return Napi::Buffer<char>::Copy(env, bytes.data(), bytes.size());
}

Napi::Value data(Napi::Env env, const TypedValue& value) {
  const std::string& bytes = value.bytes;
  // An odd byte count cannot hold whole UTF-16 units, so such string data falls through to a
  // Buffer.
  const bool wholeUnits = bytes.size() % 2 == 0;
  switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      if (wholeUnits) return stringData(env, bytes);
      break;
    case REG_MULTI_SZ:
      if (wholeUnits) return stringListData(env, bytes);
      break;
    case REG_DWORD:
      // Any DWORD, up to 4294967295, is exact as a double.
      if (bytes.size() == 4) return Napi::Number::New(env, double(littleEndian(bytes)));
      break;
    case REG_DWORD_BIG_ENDIAN:
      if (bytes.size() == 4) return Napi::Number::New(env, double(bigEndian(bytes)));
      break;
    case REG_QWORD:
      // A QWORD becomes a BigInt, because 64-bit values can exceed what a double holds exactly.
      if (bytes.size() == 8) return Napi::BigInt::New(env, littleEndian(bytes));
      break;
  }
  // Unknown types and sizes that do not match the type return the bytes unchanged.
  return bufferData(env, bytes);
}

}  // namespace

Napi::Value keyNamesResult(Napi::Env env, const std::optional<std::vector<WideString>>& names) {
  if (!names) return env.Undefined();
  Napi::Array result = Napi::Array::New(env, names->size());
  for (std::size_t i = 0; i < names->size(); ++i) {
    const WideString& name = (*names)[i];
    // The index is narrowed to uint32_t because JavaScript array indexes are 32-bit.
    result.Set(static_cast<std::uint32_t>(i), wideString(env, name.data(), name.size()));
  }
  return result;
}

Napi::Value namedValuesResult(Napi::Env env, const std::optional<std::vector<NamedValue>>& values) {
  if (!values) return env.Undefined();
  // There are three slots per value: name, type number and decoded data.
  Napi::Array result = Napi::Array::New(env, values->size() * 3);
  std::uint32_t at = 0;
  for (const NamedValue& value : *values) {
    result.Set(at++, wideString(env, value.name.data(), value.name.size()));
    result.Set(at++, Napi::Number::New(env, value.value.type));
    result.Set(at++, data(env, value.value));
  }
  return result;
}

Napi::Value typedValueResult(Napi::Env env, const std::optional<TypedValue>& value) {
  if (!value) return env.Undefined();
  Napi::Array result = Napi::Array::New(env, 2);
  result.Set(0u, Napi::Number::New(env, value->type));
  result.Set(1u, data(env, *value));
  return result;
}

Napi::Value keyInformationResult(Napi::Env env, const std::optional<KeyInformation>& information) {
  if (!information) return env.Undefined();
  Napi::Array result = Napi::Array::New(env, 3);
  result.Set(0u, Napi::Number::New(env, information->subKeys));
  result.Set(1u, Napi::Number::New(env, information->values));
  // The subtraction is done in doubles, so times before 1970 come out negative. A lastWriteTime of
  // 116444736000010000 gives 10000 and so 1 millisecond.
  double sinceEpoch =
      static_cast<double>(information->lastWriteTime) - static_cast<double>(kUnixEpochFileTime);
  result.Set(2u, Napi::Number::New(env, sinceEpoch / kFileTimePerMillisecond));
  return result;
}

}  // namespace registry_addon
