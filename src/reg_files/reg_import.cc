/*
 * applyRegScript walks the parsed key sections in file order inside one RegistryBatch: a [-KEY]
 * section removes the key and its tree, any other creates or opens the key and writes or deletes
 * its values, each change that happened being listed in the summary. The first failing call stops
 * the walk with RegFailure filled, and the batch is committed only after every section applied.
 */
#include "reg_files/reg_import.h"

#include "key_operations/key_changes.h"
#include "registry/open_key.h"
#include "registry/registry_batch.h"

namespace registry_addon {
namespace {

WideString fullPath(const RegKeyPath& path) {
  WideString text(path.rootName.begin(), path.rootName.end());
  if (!path.subKey.empty()) text += WCHAR('\\') + path.subKey;
  return text;
}

bool fail(RegFailure& failure, LSTATUS status, const char* syscall, const RegKeyPath& path) {
  failure.status = status;
  failure.syscall = syscall;
  failure.keyPath = fullPath(path);
  return false;
}

bool removeTree(const RegKeyPath& path, REGSAM view, RegImportSummary& summary,
                RegFailure& failure) {
  try {
    // removeRegistryKey reports failure by throwing RegistryFailure, turned here into the same
    // RegFailure the other calls fill; its result tells whether the key was there, so only
    // existing keys are listed.
    if (removeRegistryKey(KeyTarget{path.root, path.subKey, view}, true)) {
      summary.keysRemoved.push_back(fullPath(path));
    }
    return true;
  } catch (const RegistryFailure& error) {
    return fail(failure, error.status(), error.call(), path);
  }
}

bool applyValues(const RegKeyEdit& edit, REGSAM view, RegImportSummary& summary,
                 RegFailure& failure) {
  OpenKey key;
  bool created = false;
  // Opened with only KEY_SET_VALUE plus the view bits, enough to write and delete values.
  LSTATUS status =
      key.create(edit.path.root, edit.path.subKey.c_str(), KEY_SET_VALUE | view, created);
  if (status != ERROR_SUCCESS) return fail(failure, status, "RegCreateKeyExW", edit.path);
  if (created) summary.keysCreated.push_back(fullPath(edit.path));
  for (const RegValueEdit& line : edit.values) {
    const RegValue& value = line.value;
    if (line.remove) {
      status = RegDeleteValueW(key.get(), value.name.c_str());
      // A value already absent is no error and is not listed as removed.
      if (status == ERROR_FILE_NOT_FOUND) continue;
      if (status != ERROR_SUCCESS) return fail(failure, status, "RegDeleteValueW", edit.path);
      summary.valuesRemoved.emplace_back(fullPath(edit.path), value.name);
      continue;
    }
    status = RegSetValueExW(key.get(), value.name.c_str(), 0, value.type,
                            reinterpret_cast<const BYTE*>(value.data.data()),
                            static_cast<DWORD>(value.data.size()));
    if (status != ERROR_SUCCESS) return fail(failure, status, "RegSetValueExW", edit.path);
    summary.valuesWritten.emplace_back(fullPath(edit.path), value.name);
  }
  return true;
}

}  // namespace

bool applyRegScript(const RegScript& script, REGSAM view, RegImportSummary& summary,
                    RegFailure& failure) {
  RegistryBatch batch;
  for (const RegKeyEdit& edit : script.keys) {
    bool applied = edit.remove ? removeTree(edit.path, view, summary, failure)
                               : applyValues(edit, view, summary, failure);
    // Stops at the first failed section without reaching the commit.
    if (!applied) return false;
  }
  LSTATUS status = batch.commit();
  if (status != ERROR_SUCCESS) {
    // The platform wrote none of the batch's changes to the hive that failed.
    failure = RegFailure{status, "RegFlushKey", {}};
    return false;
  }
  return true;
}

}  // namespace registry_addon
