// The .reg file functions' failures and results as JavaScript values, shared by their
// synchronous callbacks and their Promise variants.
#pragma once

#include <napi.h>

#include "reg_files/reg_failure.h"
#include "reg_files/reg_import.h"
#include "reg_files/reg_parser.h"

namespace registry_addon {

// The registry failure as the Error lib/keys turns into a RegistryError, with the key's path.
Napi::Error regFailureError(Napi::Env env, const RegFailure& failure);

// A file that does not parse: the message, and `line`.
Napi::Error regParseError(Napi::Env env, const RegParseError& problem);

// [keys created, keys removed, [key, name, ...] written, [key, name, ...] removed]
Napi::Value importSummaryResult(Napi::Env env, const RegImportSummary& summary);

}  // namespace registry_addon
