// Arguments: (path, view, regedit4) for exportKey; (file bytes Buffer, view) for importRegFile.
#include <string>

#include "napi-keys/arguments.h"
#include "napi-keys/callbacks.h"
#include "reg_files/reg_export.h"
#include "reg_files/reg_import.h"
#include "reg_files/reg_parser.h"
#include "reg_files/reg_roots.h"
#include "reg_files/reg_text.h"
#include "registry/text_conversion.h"

namespace registry_addon {
namespace {

Napi::String wideString(Napi::Env env, const WideString& text) {
  return Napi::String::New(env, reinterpret_cast<const char16_t*>(text.data()), text.size());
}

// The registry failure as the Error lib/keys turns into a RegistryError, with the key's path.
Napi::Error failureError(Napi::Env env, const RegFailure& failure) {
  Napi::Error error = Napi::Error::New(
      env, std::string(failure.syscall) + " failed with status " + std::to_string(failure.status));
  error.Set("errno", Napi::Number::New(env, failure.status));
  error.Set("syscall", Napi::String::New(env, failure.syscall));
  if (!failure.keyPath.empty()) error.Set("path", wideString(env, failure.keyPath));
  return error;
}

Napi::Error parseError(Napi::Env env, const RegParseError& problem) {
  Napi::Error error = Napi::Error::New(env, problem.message);
  error.Set("line", Napi::Number::New(env, static_cast<double>(problem.line)));
  return error;
}

Napi::Array keyPaths(Napi::Env env, const std::vector<WideString>& paths) {
  Napi::Array array = Napi::Array::New(env, paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) array.Set(i, wideString(env, paths[i]));
  return array;
}

// [key, name, key, name, ...]
Napi::Array valuePaths(Napi::Env env,
                       const std::vector<std::pair<WideString, WideString>>& values) {
  Napi::Array array = Napi::Array::New(env, values.size() * 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    array.Set(2 * i, wideString(env, values[i].first));
    array.Set(2 * i + 1, wideString(env, values[i].second));
  }
  return array;
}

}  // namespace

Napi::Value exportKeyCallback(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 1);
  const RegFormat format =
      flagArgument(info, 2, "regedit4") ? RegFormat::kRegedit4 : RegFormat::kVersion5;
  if (!target.subKey.empty() && target.subKey.back() == '\\') target.subKey.pop_back();
  RegKeyPath path{target.root, regRootName(target.root), std::move(target.subKey)};
  WideString text;
  RegFailure failure;
  if (!exportRegTree(path, target.view, format, text, failure)) {
    throw failureError(info.Env(), failure);
  }
  std::string bytes = encodeRegText(text, format);
  return Napi::Buffer<char>::Copy(info.Env(), bytes.data(), bytes.size());
}

Napi::Value importRegFileCallback(const Napi::CallbackInfo& info) {
  if (!info[0].IsBuffer()) throw Napi::TypeError::New(info.Env(), "the file must be a Buffer");
  Napi::Buffer<char> file = info[0].As<Napi::Buffer<char>>();
  REGSAM view = viewArgument(info, 1);
  RegScript script;
  RegParseError problem;
  if (!parseRegFile(std::string_view(file.Data(), file.Length()), script, problem)) {
    throw parseError(info.Env(), problem);
  }
  RegImportSummary summary;
  RegFailure failure;
  if (!applyRegScript(script, view, summary, failure)) throw failureError(info.Env(), failure);
  Napi::Env env = info.Env();
  Napi::Array result = Napi::Array::New(env, 4);
  result.Set(0u, keyPaths(env, summary.keysCreated));
  result.Set(1u, keyPaths(env, summary.keysRemoved));
  result.Set(2u, valuePaths(env, summary.valuesWritten));
  result.Set(3u, valuePaths(env, summary.valuesRemoved));
  return result;
}

}  // namespace registry_addon
