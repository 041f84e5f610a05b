// The .reg file functions as Promises. Arguments as the synchronous native callbacks take them:
// (path, view, regedit4) for exportKey; (file bytes Buffer, view) for importRegFile. Parsing and
// applying, or reading and encoding, run on the pool.
#include <string>
#include <string_view>

#include "napi-async/callbacks.h"
#include "napi-async/promise_work.h"
#include "napi-keys/arguments.h"
#include "napi-keys/reg_file_results.h"
#include "reg_files/reg_export.h"
#include "reg_files/reg_roots.h"
#include "reg_files/reg_text.h"

namespace registry_addon {
namespace {

// The export's outcome is carried from the pool to the JavaScript thread. `failure` is meaningful
// only when `exported` is false, and `bytes` only when it is true.
struct ExportOutcome {
  bool exported = false;
  std::string bytes;
  RegFailure failure;
};

// `applied` is set only after a successful parse, so `problem` is read only when `parsed` is false
// and `failure` only when `applied` is false.
struct ImportOutcome {
  bool parsed = false;
  bool applied = false;
  RegImportSummary summary;
  RegParseError problem;
  RegFailure failure;
};

// This runs on the JavaScript thread in OnOK, where errors can be made. A thrown Napi::Error there
// rejects the Promise with the same error the synchronous exportKey throws.
Napi::Value exportResult(Napi::Env env, const ExportOutcome& outcome) {
  if (!outcome.exported) throw regFailureError(env, outcome.failure);
  return Napi::Buffer<char>::Copy(env, outcome.bytes.data(), outcome.bytes.size());
}

Napi::Value importResult(Napi::Env env, const ImportOutcome& outcome) {
  // The parse check must come first, because `applied` stays false whenever parsing failed.
  if (!outcome.parsed) throw regParseError(env, outcome.problem);
  if (!outcome.applied) throw regFailureError(env, outcome.failure);
  return importSummaryResult(env, outcome.summary);
}

}  // namespace

Napi::Value exportKeyPromise(const Napi::CallbackInfo& info) {
  KeyTarget target = keyTargetArgument(info, 0, 1);
  const RegFormat format =
      flagArgument(info, 2, "regedit4") ? RegFormat::kRegedit4 : RegFormat::kVersion5;
  // One trailing backslash is dropped, as in the synchronous call, so "HKCU\Software\" exports
  // like "HKCU\Software".
  if (!target.subKey.empty() && target.subKey.back() == '\\') target.subKey.pop_back();
  RegKeyPath path{target.root, regRootName(target.root), std::move(target.subKey)};
  const REGSAM view = target.view;
  return queuePromise<ExportOutcome>(
      info.Env(),
      [=] {
        ExportOutcome outcome;
        WideString text;
        outcome.exported = exportRegTree(path, view, format, text, outcome.failure);
        if (outcome.exported) outcome.bytes = encodeRegText(text, format);
        return outcome;
      },
      exportResult);
}

Napi::Value importRegFilePromise(const Napi::CallbackInfo& info) {
  if (!info[0].IsBuffer()) throw Napi::TypeError::New(info.Env(), "the file must be a Buffer");
  Napi::Buffer<char> file = info[0].As<Napi::Buffer<char>>();
  // The Buffer's bytes are copied here, on the JavaScript thread, because the work must not touch
  // JavaScript values.
  std::string bytes(file.Data(), file.Length());
  const REGSAM view = viewArgument(info, 1);
  return queuePromise<ImportOutcome>(
      info.Env(),
      [bytes = std::move(bytes), view] {
        ImportOutcome outcome;
        RegScript script;
        outcome.parsed = parseRegFile(std::string_view(bytes), script, outcome.problem);
        if (outcome.parsed) {
          outcome.applied = applyRegScript(script, view, outcome.summary, outcome.failure);
        }
        return outcome;
      },
      importResult);
}

}  // namespace registry_addon
