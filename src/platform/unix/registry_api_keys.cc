// The Win32 calls on sub-keys: enumerating them and removing a key's tree.
#include <algorithm>
#include <string>
#include <vector>

#include "hive_store.h"
#include "key_handles.h"
#include "name_case.h"
#include "win32_api.h"

using registry_unix::Hive;
using registry_unix::KeyRef;

namespace {

// The sub-key names of the key last enumerated by this thread, in Wine's order. Enumerating
// asks for them once per index; a hive's generation tells when they may have changed.
struct SubKeyList {
  // The generation of the hive the list was built from.
  std::uint64_t generation = 0;
  // The folded path of the key whose sub-keys are listed.
  std::u16string folded;
  std::vector<std::u16string> names;
};

const std::vector<std::u16string>& sub_keys_in_order(Hive& hive, const std::u16string& folded) {
  thread_local SubKeyList list;
  // Rebuilding happens only when the key or the hive's generation changes, so enumerating indexes
  // 0 to n of one key sorts once.
  if (list.generation != hive.generation() || list.folded != folded) {
    list.names = hive.sub_key_names(folded);
    std::sort(list.names.begin(), list.names.end(), [](const auto& a, const auto& b) {
      return registry_unix::compare_names_for_file(a, b) < 0;
    });
    list.generation = hive.generation();
    list.folded = folded;
  }
  return list.names;
}

// At the hive's root `folded` is empty, so no leading backslash: "SOFTWARE" and "Wine" give
// "SOFTWARE\WINE".
std::u16string child_path(const std::u16string& folded, const std::u16string& name) {
  return folded.empty() ? registry_unix::fold_name(name)
                        : folded + u'\\' + registry_unix::fold_name(name);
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
    // The root always exists, even in a hive not loaded, which then has no sub-keys.
    if (!ref->is_root && (hive == nullptr || !hive->exists(ref->folded))) {
      return ERROR_KEY_DELETED;
    }
    if (hive == nullptr) return ERROR_NO_MORE_ITEMS;
    const auto& names = sub_keys_in_order(*hive, ref->folded);
    if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
    const std::u16string& found = names[index];
    // The name must fit with its NUL: a 5-unit name needs `*name_length` of at least 6.
    if (found.size() >= *name_length) return ERROR_MORE_DATA;
    std::copy(found.begin(), found.end(), name);
    name[found.size()] = u'\0';
    *name_length = static_cast<DWORD>(found.size());
    // Keys carry no class here.
    if (key_class != nullptr && *class_length > 0) *key_class = u'\0';
    if (class_length != nullptr) *class_length = 0;
    if (last_write_time != nullptr) {
      // A sub-key that exists only because a key below it does has no block of its own, and
      // reports time 0.
      auto* child = hive->find(child_path(ref->folded, found));
      unsigned long long time = child != nullptr ? child->last_write_time() : 0;
      last_write_time->dwLowDateTime = DWORD(time & 0xFFFFFFFFu);
      last_write_time->dwHighDateTime = DWORD(time >> 32);
    }
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR sub_key) {
  auto parent = registry_unix::resolve_handle(key);
  if (!parent) return ERROR_INVALID_HANDLE;
  KeyRef child;
  // The child is the path as sub_key_of finds it under the parent.
  if (LONG status = registry_unix::sub_key_of(*parent, sub_key, child)) return status;
  // Without a sub-key the key itself stays, emptied of its values and sub-keys.
  const bool keep_key = sub_key == nullptr || *sub_key == u'\0';
  unsigned long long now = registry_unix::file_time_now();
  return registry_unix::write_hive(child.hive, [&](Hive& hive, bool& changed) -> LONG {
    // A hive's root needs no block to exist, so it is never missing.
    if (!child.is_root && !hive.exists(child.folded)) return ERROR_FILE_NOT_FOUND;
    // `changed` tells write_hive whether remove_tree removed anything.
    changed = hive.remove_tree(child.folded);
    // Obtaining the path again makes the emptied key exist with no values or sub-keys. A hive's
    // root, with an empty path, exists without it.
    if (keep_key && !child.path.empty()) hive.obtain(child.path, now);
    return ERROR_SUCCESS;
  });
}
