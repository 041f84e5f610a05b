// The registry batch on Linux: while a thread has one open, its hive reads and writes go to
// copies of the hives, read under their lock files, and committing replaces each changed hive
// file once. The lock files of all hives are taken together, in one order, at the batch's
// first registry call, so two batches in two processes cannot wait on each other.
#pragma once

#include <functional>

#include "hive.h"
#include "win32_api.h"
#include "wine_prefix.h"

namespace registry_unix {

class HiveTransaction;

// The calling thread's open batch, or null.
HiveTransaction* current_transaction();

// read_hive and write_hive within a batch: the same contracts, on the batch's copies.
// `hive` is set to the batch's copy, null when the hive has no file.
LONG transaction_hive(HiveTransaction& transaction, HiveId id, Hive*& hive);
LONG transaction_write(HiveTransaction& transaction, HiveId id,
                       const std::function<LONG(Hive&, bool& changed)>& change);

}  // namespace registry_unix
