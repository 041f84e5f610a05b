#include "key_removal.h"

#include "hive_store.h"
#include "key_listing.h"
#include "link_resolution.h"
#include "name_case.h"

namespace registry_unix {
namespace {

// Links entered one within another while a tree is removed, before the removal gives up.
constexpr int kMaxLinksEntered = 32;

bool key_exists(Hive* hive, const KeyRef& key) {
  return key.is_root || (hive != nullptr && hive->exists(key.folded));
}

// The path of the key above `path` (empty for a key right below its hive's root).
std::u16string parent_path(const std::u16string& path) {
  std::size_t separator = path.rfind(u'\\');
  return separator == std::u16string::npos ? std::u16string() : path.substr(0, separator);
}

// True when a key below the key `folded` names is a link.
bool holds_link(Hive& hive, const std::u16string& folded) {
  std::u16string target;
  for (const std::u16string& name : hive.sub_key_names(folded)) {
    std::u16string below = folded.empty() ? fold_name(name) : folded + u'\\' + fold_name(name);
    if (hive.link_target(below, target) || holds_link(hive, below)) return true;
  }
  return false;
}

// Whether `key` exists, and whether a link is below it.
LONG look_at(const KeyRef& key, bool& exists, bool& links_below) {
  return read_hive(key.hive, [&](Hive* hive) -> LONG {
    exists = key_exists(hive, key);
    links_below = exists && hive != nullptr && holds_link(*hive, key.folded);
    return ERROR_SUCCESS;
  });
}

// Removes `key` with the keys below it (or only what is below it, with `keep_key`) in one
// write of its hive. The key above keeps existing, with a block of its own when it had none,
// and records the change in its time stamp, as Wine does.
LONG remove_keys(const KeyRef& key, bool keep_key, bool refuse_sub_keys) {
  unsigned long long now = file_time_now();
  return write_hive(key.hive, [&](Hive& hive, bool& changed) -> LONG {
    if (!key_exists(&hive, key)) return ERROR_FILE_NOT_FOUND;
    bool has_sub_keys = !hive.sub_key_names(key.folded).empty();
    if (refuse_sub_keys && has_sub_keys) return ERROR_ACCESS_DENIED;
    if (keep_key) {
      for (const std::u16string& name : hive.sub_key_names(key.folded)) {
        hive.remove_tree(fold_name(key.path + u'\\' + name));
      }
      HiveKey& kept = hive.obtain(key.path, now);
      while (kept.value_count() > 0) kept.delete_value(kept.value_at(0)->name, now);
      kept.touch(now);
      changed = true;
      return ERROR_SUCCESS;
    }
    hive.remove_tree(key.folded);
    std::u16string parent = parent_path(key.path);
    if (!parent.empty()) hive.obtain(parent, now).touch(now);
    changed = true;
    return ERROR_SUCCESS;
  });
}

// Removes the sub-keys of `key` one at a time, as remove_tree describes.
LONG remove_sub_keys(const KeyRef& key, int links_entered) {
  for (;;) {
    std::u16string first;
    LONG status = read_hive(key.hive, [&](Hive* hive) -> LONG {
      if (!key_exists(hive, key)) return ERROR_KEY_DELETED;
      auto names = sub_key_names(key, hive);
      if (!names->empty()) first = names->front();
      return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS || first.empty()) return status;
    KeyRef child;
    sub_key_of(key, first.c_str(), child);
    std::u16string named = child.folded;
    HiveId named_hive = child.hive;
    if (LONG status = follow_links(child, LinkUse::kOpen)) return status;
    bool through_link = child.hive != named_hive || child.folded != named;
    if (child.path.empty()) return ERROR_ACCESS_DENIED;
    bool exists = false, links_below = false;
    if (LONG status = look_at(child, exists, links_below)) return status;
    if (!exists) return ERROR_FILE_NOT_FOUND;
    if (links_below) {
      int entered = links_entered + (through_link ? 1 : 0);
      if (entered > kMaxLinksEntered) return ERROR_INVALID_PARAMETER;
      if (LONG status = remove_sub_keys(child, entered)) return status;
    }
    if (LONG status = remove_keys(child, false, links_below)) return status;
  }
}

}  // namespace

LONG remove_key(const KeyRef& key) { return remove_keys(key, false, true); }

LONG remove_tree(const KeyRef& key, bool keep_key) {
  bool exists = false, links_below = false;
  if (LONG status = look_at(key, exists, links_below)) return status;
  if (!exists) return ERROR_FILE_NOT_FOUND;
  if (!links_below) return remove_keys(key, keep_key, false);
  if (LONG status = remove_sub_keys(key, 0)) return status;
  return remove_keys(key, keep_key, true);
}

}  // namespace registry_unix
