/*
 * Lists a key's direct sub-keys sorted in file order. The last list made is cached in one entry
 * shared by all threads under a mutex, keyed by the folded path and the hive's key_set_version, so
 * calls for the same key reuse it until the hive's keys change. HKEY_USERS is answered without a
 * hive.
 */
#include "key_listing.h"

#include <algorithm>
#include <mutex>

#include "name_case.h"

namespace registry_unix {
namespace {

struct ListedKey {
  unsigned long long key_set_version = 0;
  std::u16string folded;
  std::shared_ptr<const KeyNames> names;
};

std::mutex listed_mutex;

ListedKey& listed() {
  static ListedKey last;
  return last;
}

std::shared_ptr<const KeyNames> list_names(const KeyRef& key, const Hive& hive) {
  auto names = std::make_shared<KeyNames>(hive.sub_key_names(key.folded));
  std::sort(names->begin(), names->end(), [](const std::u16string& a, const std::u16string& b) {
    return compare_names_for_file(a, b) < 0;
  });
  return names;
}

}  // namespace

std::shared_ptr<const KeyNames> sub_key_names(const KeyRef& key, const Hive* hive) {
  if (key.hive == HiveId::kUsers) {
    static const auto user_roots =
        std::make_shared<const KeyNames>(KeyNames{kDefaultUserName, kUserSid});
    return key.is_root ? user_roots : std::make_shared<const KeyNames>();
  }
  if (hive == nullptr) return std::make_shared<const KeyNames>();
  std::lock_guard<std::mutex> guard(listed_mutex);
  ListedKey& last = listed();
  // A version or path mismatch rebuilds the list; lists handed out earlier stay valid through
  // their shared pointers.
  if (last.names == nullptr || last.key_set_version != hive->key_set_version() ||
      last.folded != key.folded) {
    last.names = list_names(key, *hive);
    last.key_set_version = hive->key_set_version();
    last.folded = key.folded;
  }
  return last.names;
}

unsigned long long key_write_time(const KeyRef& key, Hive* hive) {
  if (hive == nullptr) return 0;
  HiveKey* found = hive->find(key.folded);
  // Falls back to the first key below when the key has no block of its own.
  if (found == nullptr) found = hive->first_below(key.folded);
  return found != nullptr ? found->last_write_time() : 0;
}

}  // namespace registry_unix
