// Groups the registry changes one thread makes so the platform can apply them as one.
//
// Windows: the calls take effect one by one, as the registry makes them; a batch is as atomic as
// a series of registry calls is, and commit() and an abandoned batch do nothing.
// Linux: every change to one hive while the batch is open goes to a copy of that hive, read
// under its lock; commit() writes each changed hive with one durable replace, so a hive gets the
// whole batch or none of it, even when the process is killed. A batch closed without commit()
// changes nothing.
#pragma once

#include "win32_api.h"

namespace registry_addon {

// Defined by the platform layer. One batch per thread at a time.
void beginRegistryBatch();
LSTATUS commitRegistryBatch();
void abandonRegistryBatch();

class RegistryBatch {
 public:
  RegistryBatch() { beginRegistryBatch(); }
  ~RegistryBatch() {
    if (open_) abandonRegistryBatch();
  }
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;

  LSTATUS commit() {
    open_ = false;
    return commitRegistryBatch();
  }

 private:
  bool open_ = true;
};

}  // namespace registry_addon
