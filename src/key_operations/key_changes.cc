#include "key_operations/key_changes.h"

namespace registry_addon {
namespace {

// The path of the key above `subKey` and the key's own name; a trailing backslash is dropped.
struct ParentAndName {
  WideString parent;
  WideString name;
};

ParentAndName splitLastName(WideString subKey) {
  if (!subKey.empty() && subKey.back() == '\\') subKey.pop_back();
  std::size_t separator = subKey.rfind(WCHAR('\\'));
  if (separator == WideString::npos) return {WideString(), subKey};
  return {subKey.substr(0, separator), subKey.substr(separator + 1)};
}

bool removeTree(const KeyTarget& target) {
  // The tree is removed through its parent, opened in the target's view: the removal call
  // itself takes no view.
  ParentAndName split = splitLastName(target.subKey);
  OpenKey parent;
  KeyTarget parentTarget{target.root, split.parent, target.view};
  const REGSAM access = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE;
  if (!openTarget(parent, parentTarget, access)) return false;
  LSTATUS status = RegDeleteTreeW(parent.get(), split.name.c_str());
  if (status == ERROR_FILE_NOT_FOUND) return false;
  check(status, "RegDeleteTreeW");
  return true;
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
