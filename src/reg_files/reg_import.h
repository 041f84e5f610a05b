// Applies a parsed .reg file through the Win32 calls, in one registry batch: on Linux each hive
// it touches is replaced once, whole, or not at all; on Windows the calls take effect one by
// one, as atomic as the registry makes a series of calls.
#pragma once

#include <utility>
#include <vector>

#include "reg_files/reg_failure.h"
#include "reg_files/reg_model.h"

namespace registry_addon {

struct RegImportSummary {
  std::vector<WideString> keysCreated;  // keys of [KEY] lines that did not exist
  std::vector<WideString> keysRemoved;  // keys of [-KEY] lines that existed (with their trees)
  // Key path and value name of each value written, and of each "name"=- that found its value.
  std::vector<std::pair<WideString, WideString>> valuesWritten;
  std::vector<std::pair<WideString, WideString>> valuesRemoved;
};

// Applies the file's keys in the registry view `view` (KEY_WOW64_64KEY or KEY_WOW64_32KEY).
// False, with `failure` set, when a registry call fails; on Linux nothing is changed then.
bool applyRegScript(const RegScript& script, REGSAM view, RegImportSummary& summary,
                    RegFailure& failure);

}  // namespace registry_addon
