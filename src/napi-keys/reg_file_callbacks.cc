// Arguments: (path, view, regedit4) for exportKey; (file bytes Buffer, view) for importRegFile.
#include <string>

#include "napi-keys/arguments.h"
#include "napi-keys/callbacks.h"
#include "napi-keys/reg_file_results.h"
#include "reg_files/reg_export.h"
#include "reg_files/reg_import.h"
#include "reg_files/reg_parser.h"
#include "reg_files/reg_roots.h"
#include "reg_files/reg_text.h"
#include "registry/text_conversion.h"

namespace registry_addon {

Napi::Value exportKeyCallback(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 1);
  const RegFormat format =
      flagArgument(info, 2, "regedit4") ? RegFormat::kRegedit4 : RegFormat::kVersion5;
  // Only one trailing backslash is dropped, so "HKCU\Software\" exports the same tree as
  // "HKCU\Software".
  if (!target.subKey.empty() && target.subKey.back() == '\\') target.subKey.pop_back();
  // The root handle is kept together with its name from regRootName, and the sub-key is moved out
  // of the target.
  RegKeyPath path{target.root, regRootName(target.root), std::move(target.subKey)};
  WideString text;
  RegFailure failure;
  if (!exportRegTree(path, target.view, format, text, failure)) {
    throw regFailureError(info.Env(), failure);
  }
  // This is reached only after a successful export; encodeRegText turns the wide text into the
  // file bytes for the chosen format.
  std::string bytes = encodeRegText(text, format);
  return Napi::Buffer<char>::Copy(info.Env(), bytes.data(), bytes.size());
}

Napi::Value importRegFileCallback(const Napi::CallbackInfo& info) {
  if (!info[0].IsBuffer()) throw Napi::TypeError::New(info.Env(), "the file must be a Buffer");
  Napi::Buffer<char> file = info[0].As<Napi::Buffer<char>>();
  REGSAM view = viewArgument(info, 1);
  RegScript script;
  RegParseError problem;
  // The Buffer is parsed in place with no copy; parsing and applying both finish before the
  // callback returns.
  if (!parseRegFile(std::string_view(file.Data(), file.Length()), script, problem)) {
    throw regParseError(info.Env(), problem);
  }
  RegImportSummary summary;
  RegFailure failure;
  // A parse failure is reported with its line, and a registry failure with its call, status and
  // path; the summary is built only when both steps succeed.
  if (!applyRegScript(script, view, summary, failure)) throw regFailureError(info.Env(), failure);
  return importSummaryResult(info.Env(), summary);
}

}  // namespace registry_addon
