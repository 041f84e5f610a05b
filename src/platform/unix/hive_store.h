// The hives of the current prefix, parsed once per process and reused while their files are
// unchanged. All access goes through here under one mutex, so threads may share it. A thread
// with an open registry batch is served by its batch instead (hive_transaction.h).
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "hive.h"
#include "win32_api.h"
#include "wine_prefix.h"

namespace registry_unix {

// Calls `read(context, hive)` with the hive as its file now is, or with null when there is no
// such file or the folder is not a Wine prefix. The file is looked at once per short window
// (see hive_store.cc), and at once after a write by this process.
LONG read_hive_with(HiveId id, LONG (*read)(void* context, Hive* hive), void* context);

// The same for any callable `read(Hive*)`, without wrapping it in anything that allocates.
template <typename Read>
LONG read_hive(HiveId id, Read&& read) {
  using Callable = std::remove_reference_t<Read>;
  return read_hive_with(
      id,
      [](void* context, Hive* hive) -> LONG { return (*static_cast<Callable*>(context))(hive); },
      const_cast<void*>(static_cast<const void*>(&read)));
}

// The same for a caller that found what it needs while hives_generation() was `generation`
// (0 for none): `read(context, hive, unchanged)` is told whether nothing has changed since.
// While that holds and the last look is within its window, no environment variable is read.
LONG read_hive_since_with(HiveId id, std::uint64_t generation,
                          LONG (*read)(void* context, Hive* hive, bool unchanged), void* context);

template <typename Read>
LONG read_hive_since(HiveId id, std::uint64_t generation, Read&& read) {
  using Callable = std::remove_reference_t<Read>;
  return read_hive_since_with(
      id, generation,
      [](void* context, Hive* hive, bool unchanged) -> LONG {
        return (*static_cast<Callable*>(context))(hive, unchanged);
      },
      const_cast<void*>(static_cast<const void*>(&read)));
}

// A number that changes whenever what a hive holds may have changed, the hives looked at as
// read_hive looks at them: what was worked out from the hives while it stays the same still
// holds. 0 while the calling thread has a registry batch open, whose reads are its own.
std::uint64_t hives_generation();

// Makes the next read of every thread look at the hive files again: for writes made outside
// write_hive (a registry batch's commit).
void note_hives_written();

// Calls `change` with the hive as its file now is (a new, empty hive when there is none),
// under the hive's lock file, and writes the hive back durably when `change` reports that it
// changed it. Refused in a folder that is not a Wine prefix (ERROR_PATH_NOT_FOUND), while a
// wineserver runs for the prefix (ERROR_SHARING_VIOLATION) and for a hive that did not parse
// whole (ERROR_BADDB).
LONG write_hive(HiveId id, const std::function<LONG(Hive&, bool& changed)>& change);

// The current time as a FILETIME, for key time stamps.
unsigned long long file_time_now();

}  // namespace registry_unix
