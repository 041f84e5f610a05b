#include "key_operations/value_changes.h"

namespace registry_addon {

// Writes a value after RegCreateKeyExW has made any missing keys on its path, and removes one
// through a key opened for set access; a missing key or value makes removal return false, and
// every other failure throws.
void writeTypedValue(const KeyTarget& target, const WideString& name, const TypedValue& value) {
  OpenKey key;
  bool created = false;
  check(key.create(target.root, target.subKey.c_str(), KEY_SET_VALUE | target.view, created),
        "RegCreateKeyExW");
  check(RegSetValueExW(key.get(), name.c_str(), 0, value.type,
                       reinterpret_cast<const BYTE*>(value.bytes.data()),
                       static_cast<DWORD>(value.bytes.size())),
        "RegSetValueExW");
}

bool removeTypedValue(const KeyTarget& target, const WideString& name) {
  OpenKey key;
  if (!openTarget(key, target, KEY_SET_VALUE)) return false;
  LSTATUS status = RegDeleteValueW(key.get(), name.c_str());
  // The key can exist while the value does not; that is a plain false too.
  if (status == ERROR_FILE_NOT_FOUND) return false;
  check(status, "RegDeleteValueW");
  return true;
}

}  // namespace registry_addon
