#include "key_handles.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "name_case.h"

namespace registry_unix {
namespace {

constexpr REGSAM kAllAccess = 0xF003F;
// The longest key name component, in UTF-16 units, that Wine opens or creates.
constexpr std::size_t kMaxKeyNameLength = 256;

// A handle's value is its slot in the table and the slot's count of uses, so finding its key
// is an index and a compare. A slot is retired before its count would bring a value back, so
// a closed handle never names another key later; values stay below the predefined keys'.
constexpr unsigned kSlotBits = 22;
constexpr std::uintptr_t kSlotMask = (std::uintptr_t{1} << kSlotBits) - 1;
constexpr std::uint64_t kLastUse = (std::uint64_t{1} << 39) - 1;

struct HandleSlot {
  std::uintptr_t value = 0;  // 0 while closed
  std::uint64_t uses = 0;
  std::shared_ptr<const KeyRef> key;
};

// The table's lock, held for a few instructions at a time: taking it is one atomic exchange
// and letting it go a plain store; a thread that finds it held lets the holder run.
class TableLock {
 public:
  void lock() {
    while (held_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};

TableLock handles_lock;

struct HandleTable {
  std::vector<HandleSlot> slots;
  std::vector<std::uint32_t> closed;  // slots free for the next open
};

HandleTable& handle_table() {
  static HandleTable table;
  return table;
}

HandleSlot* slot_of(HandleTable& table, HKEY key) {
  auto value = reinterpret_cast<std::uintptr_t>(key);
  std::size_t index = (value >> 2) & kSlotMask;
  if (value == 0 || index >= table.slots.size() || table.slots[index].value != value) {
    return nullptr;
  }
  return &table.slots[index];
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

// A predefined key's value is 0x80000000 + n: n picks it (4, HKEY_PERFORMANCE_DATA, is none
// of this registry's). Other values give a number past the last.
std::uintptr_t predefined_number(HKEY key) {
  return reinterpret_cast<std::uintptr_t>(key) -
         reinterpret_cast<std::uintptr_t>(HKEY_CLASSES_ROOT);
}

bool is_predefined(HKEY key) {
  std::uintptr_t number = predefined_number(key);
  return number <= 5 && number != 4;
}

// The predefined key's own key; null for other values.
std::shared_ptr<const KeyRef> predefined(HKEY key) {
  static const std::shared_ptr<const KeyRef> keys[] = {
      // HKEY_CLASSES_ROOT is the machine's Software\Classes.
      root(HiveId::kMachine, u"Software\\Classes"),
      root(HiveId::kUser, u""),
      root(HiveId::kMachine, u""),
      root(HiveId::kUsers, u""),
      nullptr,
      root(HiveId::kMachine, u"System\\CurrentControlSet\\Hardware Profiles\\Current"),
  };
  std::uintptr_t number = predefined_number(key);
  return number < std::size(keys) ? keys[number] : nullptr;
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
  if (is_predefined(key)) return predefined(key);
  std::lock_guard<TableLock> guard(handles_lock);
  HandleSlot* slot = slot_of(handle_table(), key);
  return slot != nullptr ? slot->key : nullptr;
}

bool handle_open(HKEY key) {
  if (is_predefined(key)) return true;
  std::lock_guard<TableLock> guard(handles_lock);
  return slot_of(handle_table(), key) != nullptr;
}

HKEY open_handle(std::shared_ptr<const KeyRef> key) {
  std::lock_guard<TableLock> guard(handles_lock);
  HandleTable& table = handle_table();
  if (table.closed.empty()) {
    if (table.slots.size() > kSlotMask) return nullptr;
    table.closed.push_back(static_cast<std::uint32_t>(table.slots.size()));
    table.slots.emplace_back();
  }
  std::uint32_t index = table.closed.back();
  table.closed.pop_back();
  HandleSlot& slot = table.slots[index];
  ++slot.uses;
  slot.value = static_cast<std::uintptr_t>((slot.uses << kSlotBits | index) << 2);
  slot.key = std::move(key);
  return reinterpret_cast<HKEY>(slot.value);
}

HKEY open_handle(const KeyRef& key) { return open_handle(std::make_shared<const KeyRef>(key)); }

bool close_handle(HKEY key) {
  if (is_predefined(key)) return true;
  std::shared_ptr<const KeyRef> released;  // let go of once the table is unlocked
  std::lock_guard<TableLock> guard(handles_lock);
  HandleTable& table = handle_table();
  HandleSlot* slot = slot_of(table, key);
  if (slot == nullptr) return false;
  slot->value = 0;
  released = std::move(slot->key);
  if (slot->uses < kLastUse)
    table.closed.push_back(static_cast<std::uint32_t>(slot - table.slots.data()));
  return true;
}

LONG sub_key_of(const KeyRef& parent, const WCHAR* sub_key, KeyRef& child) {
  child = parent;
  child.found_in = 0;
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
