#include "key_handles.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "name_case.h"

namespace registry_unix {
namespace {

constexpr REGSAM kAllAccess = 0xF003F;
constexpr std::uintptr_t kFirstHandle = 0x1000;
// The longest key name component, in UTF-16 units, that Wine opens or creates.
constexpr std::size_t kMaxKeyNameLength = 256;

// Closed handles' entries kept for later opens, so that a steady open and close allocates
// nothing: the map node and the key, whose strings keep their room.
constexpr std::size_t kSpareEntries = 16;

using HandleMap = std::unordered_map<std::uintptr_t, std::shared_ptr<KeyRef>>;

std::mutex handles_mutex;
std::uintptr_t next_handle = kFirstHandle;

HandleMap& handles() {
  static HandleMap open;
  return open;
}

std::vector<HandleMap::node_type>& spare_entries() {
  static std::vector<HandleMap::node_type> spare;
  return spare;
}

std::shared_ptr<const KeyRef> root(HiveId hive, const std::u16string& path) {
  KeyRef key;
  key.hive = hive;
  key.path = path;
  key.folded = fold_name(path);
  key.access = kAllAccess;
  key.is_root = true;
  return std::make_shared<const KeyRef>(std::move(key));
}

std::shared_ptr<const KeyRef> predefined(HKEY key) {
  // HKEY_CLASSES_ROOT is the machine's Software\Classes.
  static const auto classes_root = root(HiveId::kMachine, u"Software\\Classes");
  static const auto current_user = root(HiveId::kUser, u"");
  static const auto local_machine = root(HiveId::kMachine, u"");
  static const auto users = root(HiveId::kUsers, u"");
  static const auto current_config =
      root(HiveId::kMachine, u"System\\CurrentControlSet\\Hardware Profiles\\Current");
  if (key == HKEY_CLASSES_ROOT) return classes_root;
  if (key == HKEY_CURRENT_USER) return current_user;
  if (key == HKEY_LOCAL_MACHINE) return local_machine;
  if (key == HKEY_USERS) return users;
  if (key == HKEY_CURRENT_CONFIG) return current_config;
  return nullptr;
}

// A path below HKEY_USERS continues in the user hive its first component names; the hive's
// root stands for that component. Other names stay below HKEY_USERS, where nothing exists.
void enter_user_hive(KeyRef& key) {
  std::size_t end = std::min(key.path.find(u'\\'), key.path.size());
  std::u16string first = fold_name(std::u16string_view(key.path).substr(0, end));
  HiveId hive;
  if (first == fold_name(kUserSid)) {
    hive = HiveId::kUser;
  } else if (first == fold_name(kDefaultUserName)) {
    hive = HiveId::kDefaultUser;
  } else {
    return;
  }
  key.hive = hive;
  key.path = end < key.path.size() ? key.path.substr(end + 1) : std::u16string();
  key.folded = fold_name(key.path);
  key.is_root = key.path.empty();
}

}  // namespace

std::shared_ptr<const KeyRef> resolve_handle(HKEY key) {
  if (auto root_key = predefined(key)) return root_key;
  std::lock_guard<std::mutex> guard(handles_mutex);
  auto it = handles().find(reinterpret_cast<std::uintptr_t>(key));
  return it == handles().end() ? nullptr : it->second;
}

HKEY open_handle(const KeyRef& key) {
  std::lock_guard<std::mutex> guard(handles_mutex);
  // Handle values are never reused, so a closed handle cannot name another key later.
  std::uintptr_t value = next_handle;
  next_handle += 4;
  std::vector<HandleMap::node_type>& spare = spare_entries();
  if (spare.empty()) {
    handles().emplace(value, std::make_shared<KeyRef>(key));
  } else {
    HandleMap::node_type entry = std::move(spare.back());
    spare.pop_back();
    entry.key() = value;
    *entry.mapped() = key;
    handles().insert(std::move(entry));
  }
  return reinterpret_cast<HKEY>(value);
}

bool close_handle(HKEY key) {
  if (predefined(key)) return true;
  std::lock_guard<std::mutex> guard(handles_mutex);
  HandleMap::node_type entry = handles().extract(reinterpret_cast<std::uintptr_t>(key));
  if (entry.empty()) return false;
  // A key another thread still holds is left to it.
  std::vector<HandleMap::node_type>& spare = spare_entries();
  if (entry.mapped().use_count() == 1 && spare.size() < kSpareEntries) {
    spare.push_back(std::move(entry));
  }
  return true;
}

LONG sub_key_of(const KeyRef& parent, const WCHAR* sub_key, KeyRef& child) {
  child = parent;
  if (sub_key == nullptr || *sub_key == u'\0') return ERROR_SUCCESS;
  std::u16string_view path(sub_key);
  if (path.front() == u'\\') return ERROR_BAD_PATHNAME;
  // Wine skips empty components: repeated backslashes act as one, trailing ones as none.
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = std::min(path.find(u'\\', start), path.size());
    if (end - start > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    if (end > start) {
      if (!child.path.empty()) child.path += u'\\';
      child.path += path.substr(start, end - start);
    }
    start = end + 1;
  }
  // Folded in place: `child` may be a key kept for reuse, whose strings keep their room.
  child.folded.assign(child.path);
  for (char16_t& unit : child.folded) unit = fold_unit(unit);
  child.is_root = false;
  if (child.hive == HiveId::kUsers) enter_user_hive(child);
  return ERROR_SUCCESS;
}

}  // namespace registry_unix
