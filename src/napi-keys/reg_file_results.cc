/*
 * Turns the .reg functions' failures and import summaries into JavaScript values. A registry
 * failure becomes an Error with `errno`, `syscall` and, when known, `path`; a parse problem
 * becomes an Error with `line`. A summary becomes a four-element array of key paths and flattened
 * key/name pairs.
 */
#include "napi-keys/reg_file_results.h"

#include <string>
#include <utility>
#include <vector>

namespace registry_addon {
namespace {

Napi::String wideString(Napi::Env env, const WideString& text) {
  // The string is built straight from the UTF-16 code units, with no UTF-8 round trip.
  return Napi::String::New(env, reinterpret_cast<const char16_t*>(text.data()), text.size());
}

Napi::Array keyPaths(Napi::Env env, const std::vector<WideString>& paths) {
  Napi::Array array = Napi::Array::New(env, paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) array.Set(i, wideString(env, paths[i]));
  return array;
}

// [key, name, key, name, ...]
Napi::Array valuePaths(Napi::Env env,
                       const std::vector<std::pair<WideString, WideString>>& values) {
  // There are two slots per pair: three values give an array of length 6, with pair i at indexes
  // 2i and 2i+1.
  Napi::Array array = Napi::Array::New(env, values.size() * 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    array.Set(2 * i, wideString(env, values[i].first));
    array.Set(2 * i + 1, wideString(env, values[i].second));
  }
  return array;
}

}  // namespace

Napi::Error regFailureError(Napi::Env env, const RegFailure& failure) {
  Napi::Error error = Napi::Error::New(
      env, std::string(failure.syscall) + " failed with status " + std::to_string(failure.status));
  error.Set("errno", Napi::Number::New(env, failure.status));
  error.Set("syscall", Napi::String::New(env, failure.syscall));
  // When `keyPath` is empty, no `path` property is set at all.
  if (!failure.keyPath.empty()) error.Set("path", wideString(env, failure.keyPath));
  return error;
}

Napi::Error regParseError(Napi::Env env, const RegParseError& problem) {
  Napi::Error error = Napi::Error::New(env, problem.message);
  // The line number is cast to double because JavaScript numbers are doubles.
  error.Set("line", Napi::Number::New(env, static_cast<double>(problem.line)));
  return error;
}

Napi::Value importSummaryResult(Napi::Env env, const RegImportSummary& summary) {
  Napi::Array result = Napi::Array::New(env, 4);
  result.Set(0u, keyPaths(env, summary.keysCreated));
  result.Set(1u, keyPaths(env, summary.keysRemoved));
  result.Set(2u, valuePaths(env, summary.valuesWritten));
  result.Set(3u, valuePaths(env, summary.valuesRemoved));
  return result;
}

}  // namespace registry_addon
