/*
 * Turns registry statuses into RegistryFailure throws, and opens a target in its own view with
 * only a missing key as a plain false.
 */
#include "key_operations/key_target.h"

namespace registry_addon {

void check(LSTATUS status, const char* call) {
  if (status != ERROR_SUCCESS) throw RegistryFailure(status, call);
}

bool openTarget(OpenKey& key, const KeyTarget& target, REGSAM access) {
  LSTATUS status = key.open(target.root, target.subKey.c_str(), access | target.view);
  if (status == ERROR_FILE_NOT_FOUND) return false;
  check(status, "RegOpenKeyExW");
  return true;
}

}  // namespace registry_addon
