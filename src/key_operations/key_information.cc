/*
 * Reads one key's sub-key count, value count and last-write time in a single RegQueryInfoKeyW
 * call; a missing key gives nothing.
 */
#include "key_operations/key_information.h"

namespace registry_addon {

std::optional<KeyInformation> queryKeyInformation(const KeyTarget& target) {
  OpenKey key;
  if (!openTarget(key, target, KEY_QUERY_VALUE)) return std::nullopt;
  KeyInformation information;
  FILETIME time{};
  check(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &information.subKeys, nullptr,
                         nullptr, &information.values, nullptr, nullptr, nullptr, &time),
        "RegQueryInfoKeyW");
  // The high half is shifted up 32 bits: high 1 and low 2 give 4294967298.
  information.lastWriteTime = std::uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
  return information;
}

}  // namespace registry_addon
