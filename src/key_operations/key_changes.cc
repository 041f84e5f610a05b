#include "key_operations/key_changes.h"

namespace registry_addon {
namespace {

// The key is opened in the target's view and emptied, then removed in that view as a single
// removal is. A tree removal through the parent takes no view, and in the 32-bit view would
// remove the key the 64-bit view names (a key whose Wow6432Node sub-key the 32-bit view opens).
bool removeTree(const KeyTarget& target) {
  {
    OpenKey key;
    const REGSAM access = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE;
    if (!openTarget(key, target, access)) return false;
    // A link met in the tree ends the removal as a key that went missing.
    LSTATUS status = RegDeleteTreeW(key.get(), nullptr);
    if (status == ERROR_FILE_NOT_FOUND) return false;
    check(status, "RegDeleteTreeW");
  }
  return removeRegistryKey(target, false);
}

}  // namespace

bool createRegistryKey(const KeyTarget& target) {
  OpenKey key;
  bool created = false;
  check(key.create(target.root, target.subKey.c_str(), KEY_QUERY_VALUE | target.view, created),
        "RegCreateKeyExW");
  // A root always exists; Wine reports it as created.
  return created && !target.subKey.empty();
}

bool removeRegistryKey(const KeyTarget& target, bool recursive) {
  if (recursive) return removeTree(target);
  LSTATUS status = RegDeleteKeyExW(target.root, target.subKey.c_str(), target.view, 0);
  if (status == ERROR_FILE_NOT_FOUND) return false;
  check(status, "RegDeleteKeyExW");
  return true;
}

}  // namespace registry_addon
