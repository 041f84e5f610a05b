// Counts and the last-write time of one key.
#pragma once

#include <cstdint>
#include <optional>

#include "key_operations/key_target.h"

namespace registry_addon {

struct KeyInformation {
  DWORD subKeys = 0;
  DWORD values = 0;
  std::uint64_t lastWriteTime = 0;  // a FILETIME: 100 ns intervals since 1601-01-01 UTC
};

// Nothing when the key does not exist.
std::optional<KeyInformation> queryKeyInformation(const KeyTarget& target);

}  // namespace registry_addon
