// The Win32 registry calls the module makes, over the hives of the current Wine prefix.
#include <algorithm>
#include <cstring>

#include "hive_store.h"
#include "key_handles.h"
#include "key_listing.h"
#include "link_resolution.h"
#include "name_case.h"
#include "registry_view.h"
#include "win32_api.h"

using registry_unix::Hive;
using registry_unix::HiveKey;
using registry_unix::HiveValue;
using registry_unix::KeyRef;

namespace {

constexpr REGSAM kViewFlags = KEY_WOW64_64KEY | KEY_WOW64_32KEY;
// The longest value name, in UTF-16 units, that Wine stores.
constexpr std::size_t kMaxValueNameLength = 16383;

// A name or sub-key path as given; null stands for the empty one.
std::u16string_view text_of(LPCWSTR text) { return text != nullptr ? text : u""; }

// The last open of this thread: the same parent, sub-key path and access open the same key
// (links followed), with the same outcome, while the hives hold what they held then. Kept per
// thread, so that its strings keep their room; handles share its key.
struct LastOpen {
  bool valid = false;
  HKEY parent = nullptr;
  std::u16string sub_key;
  REGSAM access = 0;
  std::uint64_t generation = 0;
  LONG status = ERROR_SUCCESS;
  std::shared_ptr<KeyRef> key;
};

LastOpen& last_open() {
  thread_local LastOpen last;
  return last;
}

bool key_exists(Hive* hive, const KeyRef& key) {
  return key.is_root || (hive != nullptr && hive->exists(key.folded));
}

// Finds the key a handle names in the current hive and calls `use` with it. A key that no
// longer exists is ERROR_KEY_DELETED; a key with no block of its own has no values.
template <typename Use>
LONG with_key(const KeyRef& ref, Use use) {
  return registry_unix::read_hive_since(ref.hive, ref.found_in, [&](Hive* hive, bool unchanged) {
    // Found when the handle was opened, and nothing changed since.
    if (unchanged) return use(hive, ref.found);
    HiveKey* key = hive != nullptr ? hive->find(ref.folded) : nullptr;
    if (key == nullptr && !key_exists(hive, ref)) return LONG(ERROR_KEY_DELETED);
    return use(hive, key);
  });
}

// Compared as bytes: the standard comparison of UTF-16 strings goes a unit at a time.
bool same_text(const std::u16string& kept, LPCWSTR text) {
  std::u16string_view view = text_of(text);
  return kept.size() == view.size() &&
         std::memcmp(kept.data(), view.data(), view.size() * sizeof(char16_t)) == 0;
}

// Win32's contract for returning bytes: a size query without a buffer, ERROR_MORE_DATA with the
// size needed when the buffer is too small.
LONG deliver_data(const std::string& data, LPBYTE buffer, LPDWORD size) {
  if (size == nullptr) return ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(data.size());
  if (buffer != nullptr && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (buffer != nullptr) std::memcpy(buffer, data.data(), data.size());
  *size = needed;
  return ERROR_SUCCESS;
}

// Creates the key and records the change in the time stamp of the key it was created under,
// as Wine does; a hive's root keeps no time stamp.
void create_key(Hive& hive, const std::u16string& path, unsigned long long now) {
  std::u16string parent = path;
  do {
    std::size_t separator = parent.rfind(u'\\');
    parent.resize(separator == std::u16string::npos ? 0 : separator);
  } while (!parent.empty() && !hive.exists(registry_unix::fold_name(parent)));
  hive.obtain(path, now);
  if (!parent.empty()) hive.obtain(parent, now).touch(now);
}

// The key a path names, links followed.
LONG open_checked(HKEY parent_key, LPCWSTR sub_key, REGSAM access, registry_unix::LinkUse use,
                  KeyRef& child) {
  auto parent = registry_unix::resolve_handle(parent_key);
  if (!parent) return ERROR_INVALID_HANDLE;
  LONG status = (access & KEY_WOW64_32KEY) != 0
                    ? registry_unix::sub_key_in_32bit_view(*parent, sub_key, child)
                    : registry_unix::sub_key_of(*parent, sub_key, child);
  if (status != ERROR_SUCCESS) return status;
  if (LONG status = registry_unix::follow_links(child, use)) return status;
  // The view is decided as the key is found; the handle does not keep it.
  child.access = access & ~kViewFlags;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD, REGSAM access, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // A closed parent handle stays closed; one not yet issued may be issued later.
  if (!registry_unix::handle_open(key)) return ERROR_INVALID_HANDLE;
  LastOpen& last = last_open();
  std::uint64_t generation = registry_unix::hives_generation();
  if (generation == 0 || !last.valid || last.parent != key || last.generation != generation ||
      last.access != access || !same_text(last.sub_key, sub_key)) {
    // A key a handle still holds stays as it is.
    if (!last.key || last.key.use_count() > 1) last.key = std::make_shared<KeyRef>();
    KeyRef& child = *last.key;
    LONG status = open_checked(key, sub_key, access, registry_unix::LinkUse::kOpen, child);
    if (status == ERROR_SUCCESS) {
      status = registry_unix::read_hive(child.hive, [&](Hive* hive) -> LONG {
        if (!key_exists(hive, child)) return ERROR_FILE_NOT_FOUND;
        child.found = hive != nullptr ? hive->find(child.folded) : nullptr;
        return ERROR_SUCCESS;
      });
    }
    // What was found holds while the hives stay as `generation` saw them (or later changed
    // them: the number then no longer matches).
    child.found_in = status == ERROR_SUCCESS ? generation : 0;
    last.valid = generation != 0;
    last.parent = key;
    last.access = access;
    last.sub_key.assign(text_of(sub_key));
    last.generation = generation;
    last.status = status;
  }
  if (last.status != ERROR_SUCCESS) return last.status;
  *result = registry_unix::open_handle(last.key);
  return *result != nullptr ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD, LPWSTR, DWORD, REGSAM access,
                        LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  auto parent = registry_unix::resolve_handle(key);
  KeyRef child;
  if (LONG status = open_checked(key, sub_key, access, registry_unix::LinkUse::kCreate, child)) {
    return status;
  }
  bool existed = false;
  LONG status = registry_unix::read_hive(child.hive, [&](Hive* hive) -> LONG {
    existed = key_exists(hive, child);
    return ERROR_SUCCESS;
  });
  if (!existed) {
    if ((parent->access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
    unsigned long long now = registry_unix::file_time_now();
    // Intermediate keys need no block of their own: a key exists when one below it does.
    status = registry_unix::write_hive(child.hive, [&](Hive& hive, bool& changed) -> LONG {
      existed = hive.exists(child.folded);
      if (!existed) create_key(hive, child.path, now);
      changed = !existed;
      return ERROR_SUCCESS;
    });
  }
  if (status != ERROR_SUCCESS) return status;
  if (disposition != nullptr)
    *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = registry_unix::open_handle(child);
  return *result != nullptr ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD data_size) {
  if (reserved != nullptr || (data != nullptr && data_size == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  auto ref = registry_unix::resolve_handle(key);
  if (!ref) return ERROR_INVALID_HANDLE;
  if ((ref->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  std::u16string_view name = text_of(value_name);
  return with_key(*ref, [&](Hive*, HiveKey* found) -> LONG {
    const HiveValue* value = found != nullptr ? found->find_value(name) : nullptr;
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    if (type != nullptr) *type = value->type;
    return deliver_data(value->data, data, data_size);
  });
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD, DWORD type, const BYTE* data,
                       DWORD data_size) {
  auto ref = registry_unix::resolve_handle(key);
  if (!ref) return ERROR_INVALID_HANDLE;
  if ((ref->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (data == nullptr && data_size > 0) return ERROR_NOACCESS;
  HiveValue value;
  value.name = text_of(value_name);
  if (value.name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  value.type = type;
  if (data_size > 0) value.data.assign(reinterpret_cast<const char*>(data), data_size);
  unsigned long long now = registry_unix::file_time_now();
  return registry_unix::write_hive(ref->hive, [&](Hive& hive, bool& changed) -> LONG {
    if (!key_exists(&hive, *ref)) return ERROR_KEY_DELETED;
    hive.obtain(ref->path, now).set_value(std::move(value), now);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR value_name) {
  auto ref = registry_unix::resolve_handle(key);
  if (!ref) return ERROR_INVALID_HANDLE;
  if ((ref->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  std::u16string_view name = text_of(value_name);
  // A missing value needs no lock and no write.
  LONG status = with_key(*ref, [&](Hive*, HiveKey* found) -> LONG {
    return found != nullptr && found->find_value(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
  if (status != ERROR_SUCCESS) return status;
  unsigned long long now = registry_unix::file_time_now();
  return registry_unix::write_hive(ref->hive, [&](Hive& hive, bool& changed) -> LONG {
    HiveKey* found = hive.find(ref->folded);
    changed = found != nullptr && found->delete_value(name, now);
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR key_class, LPDWORD class_length, LPDWORD reserved,
                         LPDWORD sub_keys, LPDWORD max_sub_key_length, LPDWORD max_class_length,
                         LPDWORD values, LPDWORD max_value_name_length, LPDWORD max_value_length,
                         LPDWORD security_descriptor_size, PFILETIME last_write_time) {
  if (reserved != nullptr || (key_class != nullptr && class_length == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  auto ref = registry_unix::resolve_handle(key);
  if (!ref) return ERROR_INVALID_HANDLE;
  if ((ref->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  return with_key(*ref, [&](Hive* hive, HiveKey* found) -> LONG {
    // Keys carry no class here.
    if (key_class != nullptr && *class_length > 0) *key_class = u'\0';
    if (class_length != nullptr) *class_length = 0;
    if (max_class_length != nullptr) *max_class_length = 0;
    if (security_descriptor_size != nullptr) *security_descriptor_size = 0;
    if (sub_keys != nullptr || max_sub_key_length != nullptr) {
      auto names = registry_unix::sub_key_names(*ref, hive);
      size_t longest = 0;
      for (const auto& name : *names) longest = std::max(longest, name.size());
      if (sub_keys != nullptr) *sub_keys = static_cast<DWORD>(names->size());
      if (max_sub_key_length != nullptr) *max_sub_key_length = static_cast<DWORD>(longest);
    }
    size_t count = found != nullptr ? found->value_count() : 0;
    size_t longest_name = 0, longest_data = 0;
    for (size_t i = 0; i < count; ++i) {
      const HiveValue* value = found->value_at(i);
      longest_name = std::max(longest_name, value->name.size());
      longest_data = std::max(longest_data, value->data.size());
    }
    if (values != nullptr) *values = static_cast<DWORD>(count);
    if (max_value_name_length != nullptr) *max_value_name_length = DWORD(longest_name);
    if (max_value_length != nullptr) *max_value_length = DWORD(longest_data);
    if (last_write_time != nullptr) {
      unsigned long long time = registry_unix::key_write_time(*ref, hive);
      last_write_time->dwLowDateTime = DWORD(time & 0xFFFFFFFFu);
      last_write_time->dwHighDateTime = DWORD(time >> 32);
    }
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR value_name, LPDWORD value_name_length,
                      LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD data_size) {
  if (value_name == nullptr || value_name_length == nullptr || reserved != nullptr ||
      (data != nullptr && data_size == nullptr)) {
    return ERROR_INVALID_PARAMETER;
  }
  auto ref = registry_unix::resolve_handle(key);
  if (!ref) return ERROR_INVALID_HANDLE;
  if ((ref->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  return with_key(*ref, [&](Hive*, HiveKey* found) -> LONG {
    const HiveValue* value = found != nullptr ? found->value_at(index) : nullptr;
    if (value == nullptr) return ERROR_NO_MORE_ITEMS;
    // The name and its NUL must fit; when they do not, the length needed (NUL included) is
    // reported and nothing is written.
    DWORD name_length = static_cast<DWORD>(value->name.size());
    if (name_length >= *value_name_length) {
      *value_name_length = name_length + 1;
      return ERROR_MORE_DATA;
    }
    std::copy(value->name.begin(), value->name.end(), value_name);
    value_name[name_length] = u'\0';
    *value_name_length = name_length;
    if (type != nullptr) *type = value->type;
    return deliver_data(value->data, data, data_size);
  });
}

LSTATUS RegCloseKey(HKEY key) {
  return registry_unix::close_handle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
