// The 32-bit registry view (KEY_WOW64_32KEY) as Wine gives it: a redirection into Wow6432Node
// keys, decided key by key along a path.
#pragma once

#include "key_handles.h"
#include "win32_api.h"

namespace registry_unix {

// The key `sub_key` names below `parent` in the 32-bit view. The path is walked a component at
// a time: a component is looked up under the current key's Wow6432Node sub-key when the
// current key has one (a component named Wow6432Node itself is not redirected), and the key
// reached last stands for its own Wow6432Node sub-key when it has one. A path is redirected
// once: past a Wow6432Node key, entered by redirection or named, no key is redirected again,
// as under Wine, even through a link to a key outside any Wow6432Node. Links along the way are
// followed as each component is reached, so that the redirection is decided on the key a link
// leads to (a link's target inside a Wow6432Node key does not stop it). A parent named without a
// sub-key is itself. Errors are those of sub_key_of and follow_links.
LONG sub_key_in_32bit_view(const KeyRef& parent, const WCHAR* sub_key, KeyRef& child);

}  // namespace registry_unix
