/*
 * Owns one registry handle at a time: each open or create first closes what it held, and the new
 * handle is kept only when the call succeeds, so a failed call leaves the owner empty.
 */
#include "registry/open_key.h"

namespace registry_addon {

LSTATUS OpenKey::open(HKEY root, const WCHAR* subKey, REGSAM access) {
  close();
  HKEY opened = nullptr;
  LSTATUS status = RegOpenKeyExW(root, subKey, 0, access, &opened);
  if (status == ERROR_SUCCESS) key_ = opened;
  return status;
}

LSTATUS OpenKey::create(HKEY root, const WCHAR* subKey) {
  close();
  HKEY created = nullptr;
  LSTATUS status = RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                   nullptr, &created, nullptr);
  if (status == ERROR_SUCCESS) key_ = created;
  return status;
}

LSTATUS OpenKey::create(HKEY root, const WCHAR* subKey, REGSAM access, bool& created) {
  close();
  HKEY opened = nullptr;
  DWORD disposition = 0;
  LSTATUS status = RegCreateKeyExW(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                   nullptr, &opened, &disposition);
  if (status == ERROR_SUCCESS) key_ = opened;
  // Set even when the call failed; disposition then stays 0, so created is false.
  created = disposition == REG_CREATED_NEW_KEY;
  return status;
}

void OpenKey::close() {
  if (key_ != nullptr) RegCloseKey(key_);
  key_ = nullptr;
}

LSTATUS openWithViewRetry(OpenKey& key, HKEY root, const WCHAR* subKey, REGSAM access) {
  LSTATUS status = key.open(root, subKey, access);
  if (status == ERROR_SUCCESS) return status;
  // The retry asks for the 64-bit view explicitly; a second failure's status is what the caller
  // gets.
  return key.open(root, subKey, KEY_WOW64_64KEY | access);
}

}  // namespace registry_addon
