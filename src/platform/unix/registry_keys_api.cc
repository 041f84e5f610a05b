// The Win32 calls that enumerate and remove keys, over the hives of the current Wine prefix.
#include <algorithm>

#include "hive_store.h"
#include "key_handles.h"
#include "key_listing.h"
#include "key_removal.h"
#include "link_resolution.h"
#include "registry_view.h"
#include "win32_api.h"

using registry_unix::Hive;
using registry_unix::KeyRef;

namespace {

// A root handle counts as present without a lookup; any other key must have its folded path in its
// loaded hive, so a key removed after its handle was opened yields ERROR_KEY_DELETED below.
bool key_exists(Hive* hive, const KeyRef& key) {
  return key.is_root || (hive != nullptr && hive->exists(key.folded));
}

// The key `sub_key` names below the open key `key`, in the view `view` names, found as Wine
// opens the key it removes: as RegOpenKeyExW finds it, the named key's own link followed too.
LONG child_of(HKEY key, LPCWSTR sub_key, REGSAM view, KeyRef& child) {
  auto parent = registry_unix::resolve_handle(key);
  if (!parent) return ERROR_INVALID_HANDLE;
  // Only the KEY_WOW64_32KEY bit picks the walk that redirects into Wow6432Node keys;
  // KEY_WOW64_64KEY or no view bit takes the path as written.
  LONG status = (view & KEY_WOW64_32KEY) != 0
                    ? registry_unix::sub_key_in_32bit_view(*parent, sub_key, child)
                    : registry_unix::sub_key_of(*parent, sub_key, child);
  if (status != ERROR_SUCCESS) return status;
  return registry_unix::follow_links(child, registry_unix::LinkUse::kOpen);
}

}  // namespace

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD name_length, LPDWORD reserved,
                      LPWSTR key_class, LPDWORD class_length, PFILETIME last_write_time) {
  if (name == nullptr || name_length == nullptr || reserved != nullptr ||
      (key_class != nullptr && class_length == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  auto ref = registry_unix::resolve_handle(key);
  if (!ref) return ERROR_INVALID_HANDLE;
  if ((ref->access & KEY_ENUMERATE_SUB_KEYS) == 0) return ERROR_ACCESS_DENIED;
  return registry_unix::read_hive(ref->hive, [&](Hive* hive) -> LONG {
    if (!key_exists(hive, *ref)) return ERROR_KEY_DELETED;
    auto names = registry_unix::sub_key_names(*ref, hive);
    // Indexes follow the order sub_key_names returns; with three sub-keys, index 3 ends the
    // enumeration.
    if (index >= names->size()) return ERROR_NO_MORE_ITEMS;
    const std::u16string& found = (*names)[index];
    // *name_length counts room for the terminator too: a five-unit name needs at least 6, and on
    // success it is set to 5.
    if (found.size() >= *name_length) return ERROR_MORE_DATA;
    std::copy(found.begin(), found.end(), name);
    name[found.size()] = u'\0';
    *name_length = static_cast<DWORD>(found.size());
    // Keys carry no class here.
    if (key_class != nullptr && *class_length > 0) *key_class = u'\0';
    if (class_length != nullptr) *class_length = 0;
    if (last_write_time != nullptr) {
      KeyRef sub_key;
      // Looked up by plain name under the enumerated key, with no view redirection or link
      // following, to read that sub-key's write time.
      registry_unix::sub_key_of(*ref, found.c_str(), sub_key);
      unsigned long long time = registry_unix::key_write_time(sub_key, hive);
      // The 64-bit time is split in halves: 0x100000002 gives a low part of 2 and a high part of
      // 1.
      last_write_time->dwLowDateTime = DWORD(time & 0xFFFFFFFFu);
      last_write_time->dwHighDateTime = DWORD(time >> 32);
    }
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteKeyExW(HKEY key, LPCWSTR sub_key, REGSAM view, DWORD) {
  KeyRef child;
  if (LONG status = child_of(key, sub_key, view, child)) return status;
  // Refuses a root or any key whose path within its hive is empty, such as a root handle with an
  // empty sub_key.
  if (child.is_root || child.path.empty()) return ERROR_ACCESS_DENIED;
  return registry_unix::remove_key(child);
}

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR sub_key) {
  KeyRef child;
  // With no view argument the path is walked as written, never redirected into Wow6432Node.
  if (LONG status = child_of(key, sub_key, 0, child)) return status;
  // A null or empty sub_key means the handle's own key: its contents go and the key stays, so a
  // root is accepted only in that case.
  bool keep_key = sub_key == nullptr || *sub_key == u'\0';
  if (!keep_key && child.path.empty()) return ERROR_ACCESS_DENIED;
  return registry_unix::remove_tree(child, keep_key);
}
