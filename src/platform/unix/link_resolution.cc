/*
 * Splits full registry paths into a hive and a path inside it, and rewrites a key reference by
 * following links along its path. follow_links asks the key's hive, under a read, for the first
 * link on the folded path. It maps the link's target to a hive and path with split_registry_path,
 * then appends the part of the original path that lay beyond the link. It repeats until no link is
 * found, so a link reached through a target is followed too, and it stops at the 33rd.
 */
#include "link_resolution.h"

#include <algorithm>
#include <vector>

#include "hive_store.h"
#include "name_case.h"

namespace registry_unix {
namespace {

// Wine follows a chain of 32 links and refuses a 33rd.
constexpr int kMaxLinksFollowed = 32;

// Leading, trailing and doubled backslashes give no empty parts: "\Registry\\Machine\" gives
// "Registry" and "Machine".
std::vector<std::u16string_view> components(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  for (size_t start = 0; start < path.size();) {
    size_t end = std::min(path.find(u'\\', start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

struct FoundLink {
  size_t end = 0;  // where the link's own path ends in the key's path
  std::u16string target;
};

// The first link along the key's path.
bool first_link(const KeyRef& key, FoundLink& link) {
  bool found = false;
  read_hive(key.hive, [&](Hive* hive) -> LONG {
    if (hive == nullptr) return ERROR_SUCCESS;
    // `link.end` and `link.target` are filled only when a link is found.
    found = hive->first_link(key.folded, link.end, link.target);
    return ERROR_SUCCESS;
  });
  return found;
}

// A target directly under a hive's root is always accepted; a deeper one needs the target or its
// parent to exist, and an unloaded hive has neither.
bool exists_or_parent_exists(HiveId id, const std::u16string& path) {
  size_t slash = path.rfind(u'\\');
  std::u16string folded = fold_name(path);
  bool exists = false;
  read_hive(id, [&](Hive* hive) -> LONG {
    exists = slash == std::u16string::npos ||
             (hive != nullptr && (hive->exists(folded) || hive->exists(folded.substr(0, slash))));
    return ERROR_SUCCESS;
  });
  return exists;
}

}  // namespace

bool split_registry_path(std::u16string_view full, HiveId& hive, std::u16string& path) {
  std::vector<std::u16string_view> parts = components(full);
  if (full.empty() || full.front() != u'\\' || parts.size() < 2 ||
      !names_equal(parts[0], u"Registry")) {
    return false;
  }
  // `first` is the index of the first part inside the hive, after the hive's own prefix parts.
  size_t first = 0;
  if (names_equal(parts[1], u"Machine")) {
    hive = HiveId::kMachine;
    first = 2;
  } else if (names_equal(parts[1], u"User") && parts.size() >= 3 &&
             names_equal(parts[2], kUserSid)) {
    hive = HiveId::kUser;
    first = 3;
  } else if (names_equal(parts[1], u"User") && parts.size() >= 3 &&
             names_equal(parts[2], kDefaultUserName)) {
    hive = HiveId::kDefaultUser;
    first = 3;
  } else {
    return false;
  }
  path.clear();
  for (size_t i = first; i < parts.size(); ++i) {
    if (!path.empty()) path += u'\\';
    path += parts[i];
  }
  return true;
}

LONG follow_links(KeyRef& key, LinkUse use) {
  FoundLink link;
  for (int followed = 0; first_link(key, link); ++followed) {
    // `followed` counts the links already followed, so a 33rd link found ends the loop here.
    if (followed == kMaxLinksFollowed) return ERROR_INVALID_PARAMETER;
    HiveId hive;
    std::u16string target;
    if (!split_registry_path(link.target, hive, target)) return ERROR_FILE_NOT_FOUND;
    if (use == LinkUse::kCreate && !exists_or_parent_exists(hive, target)) {
      return ERROR_FILE_NOT_FOUND;
    }
    // For a key path "Software\L\Sub" with link "Software\L", `link.end` is 10 and `rest` is
    // "\Sub". A target "Software\T" gives "Software\T\Sub"; a hive-root target (empty) gives
    // "Sub".
    std::u16string rest = key.path.substr(link.end);
    key.hive = hive;
    // `rest` is empty or starts with the backslash after the link's name.
    key.path = target.empty() && !rest.empty() ? rest.substr(1) : target + rest;
    key.folded = fold_name(key.path);
    key.is_root = key.path.empty();
  }
  return ERROR_SUCCESS;
}

}  // namespace registry_unix
