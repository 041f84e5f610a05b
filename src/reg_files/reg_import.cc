#include "reg_files/reg_import.h"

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

bool removeTree(const RegKeyPath& path, RegImportSummary& summary, RegFailure& failure) {
  {
    OpenKey existing;
    LSTATUS status = existing.open(path.root, path.subKey.c_str(), KEY_READ);
    if (status == ERROR_FILE_NOT_FOUND) return true;
    if (status != ERROR_SUCCESS) return fail(failure, status, "RegOpenKeyExW", path);
  }
  LSTATUS status = RegDeleteTreeW(path.root, path.subKey.c_str());
  if (status != ERROR_SUCCESS) return fail(failure, status, "RegDeleteTreeW", path);
  summary.keysRemoved.push_back(fullPath(path));
  return true;
}

bool applyValues(const RegKeyEdit& edit, RegImportSummary& summary, RegFailure& failure) {
  OpenKey key;
  bool created = false;
  LSTATUS status = key.create(edit.path.root, edit.path.subKey.c_str(), KEY_SET_VALUE, created);
  if (status != ERROR_SUCCESS) return fail(failure, status, "RegCreateKeyExW", edit.path);
  if (created) summary.keysCreated.push_back(fullPath(edit.path));
  for (const RegValueEdit& line : edit.values) {
    const RegValue& value = line.value;
    if (line.remove) {
      status = RegDeleteValueW(key.get(), value.name.c_str());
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

bool applyRegScript(const RegScript& script, RegImportSummary& summary, RegFailure& failure) {
  RegistryBatch batch;
  for (const RegKeyEdit& edit : script.keys) {
    bool applied =
        edit.remove ? removeTree(edit.path, summary, failure) : applyValues(edit, summary, failure);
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
