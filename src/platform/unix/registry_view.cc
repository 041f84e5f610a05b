/*
 * Walks a sub-key path through the 32-bit view one component at a time, asking the hive before
 * each step whether the current key has a Wow6432Node sub-key and stepping into it first when it
 * does. components splits the path, has_redirection_key reads the hive under read_hive, and enter
 * moves a KeyRef one step and follows the links it lands on.
 */
#include "registry_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hive_store.h"
#include "link_resolution.h"
#include "name_case.h"

namespace registry_unix {
namespace {

constexpr char16_t kRedirectionKey[] = u"Wow6432Node";

std::vector<std::u16string> components(const std::u16string& path) {
  std::vector<std::u16string> parts;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = std::min(path.find(u'\\', start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool has_redirection_key(const KeyRef& key) {
  // Keys of the Users hive are never redirected.
  if (key.hive == HiveId::kUsers) return false;
  std::u16string folded = fold_name(key.path.empty() ? std::u16string(kRedirectionKey)
                                                     : key.path + u'\\' + kRedirectionKey);
  bool found = false;
  read_hive(key.hive, [&](Hive* hive) -> LONG {
    found = hive != nullptr && hive->exists(folded);
    return ERROR_SUCCESS;
  });
  return found;
}

// Moves `key` to its sub-key `name`, and on through the links along the way.
LONG enter(KeyRef& key, const std::u16string& name) {
  KeyRef next;
  sub_key_of(key, name.c_str(), next);
  key = std::move(next);
  return follow_links(key, LinkUse::kOpen);
}

}  // namespace

LONG sub_key_in_32bit_view(const KeyRef& parent, const WCHAR* sub_key, KeyRef& child) {
  // The whole path is checked as the 64-bit view checks it first.
  KeyRef unredirected;
  if (LONG status = sub_key_of(parent, sub_key, unredirected)) return status;
  std::u16string path = sub_key != nullptr ? sub_key : u"";
  std::vector<std::u16string> names = components(path);
  child = parent;
  child.found_in = 0;
  // Past a Wow6432Node key, whether redirected into or named, nothing is redirected again.
  bool redirected = false;
  for (const std::u16string& name : names) {
    // E.g. for Software\Foo below a root with no Wow6432Node, where Software has one: Software is
    // entered directly, then Foo is looked up under Software\Wow6432Node, and nothing after it is
    // redirected.
    if (!redirected && !names_equal(name, kRedirectionKey) && has_redirection_key(child)) {
      if (LONG status = enter(child, kRedirectionKey)) return status;
      redirected = true;
    }
    if (LONG status = enter(child, name)) return status;
    redirected = redirected || names_equal(name, kRedirectionKey);
  }
  // An empty path leaves child as the parent itself, never swapped for its Wow6432Node sub-key.
  if (!names.empty() && !redirected && has_redirection_key(child)) {
    return enter(child, kRedirectionKey);
  }
  return ERROR_SUCCESS;
}

}  // namespace registry_unix
