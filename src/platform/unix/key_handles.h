// Key handles. A handle names a key (hive and path) and the access it was opened with; each
// operation finds the key anew in the current hive, so a handle stays valid, in any thread,
// when the hive file is reloaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "win32_api.h"
#include "wine_prefix.h"

namespace registry_unix {

class HiveKey;

struct KeyRef {
  HiveId hive = HiveId::kUser;
  std::u16string path;    // components joined by backslashes, as the caller spelled them
  std::u16string folded;  // the path folded for lookups
  REGSAM access = 0;
  bool is_root = false;  // a predefined key, which always exists
  // What finding the key in its hive gave, while hives_generation() is still `found_in`
  // (0: not known): the key's own block, or null for a key without one.
  std::uint64_t found_in = 0;
  HiveKey* found = nullptr;
};

// The key a handle names, predefined keys included; null for a handle that is not open.
std::shared_ptr<const KeyRef> resolve_handle(HKEY key);
// Whether a handle is open (predefined keys always are).
bool handle_open(HKEY key);
// A new handle to the key; null when no more handles can be open at once.
HKEY open_handle(std::shared_ptr<const KeyRef> key);
HKEY open_handle(const KeyRef& key);
// False for a handle that is not open. Closing a predefined key succeeds and does nothing.
bool close_handle(HKEY key);

// The key `sub_key` names below `parent`, as Wine reads a path: null or empty names the parent
// itself; a leading backslash is ERROR_BAD_PATHNAME; empty components (repeated or trailing
// backslashes) are skipped; a component of more than 256 UTF-16 units is
// ERROR_INVALID_PARAMETER. Links are not followed here (see follow_links).
LONG sub_key_of(const KeyRef& parent, const WCHAR* sub_key, KeyRef& child);

}  // namespace registry_unix
