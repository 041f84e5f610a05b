// Windows applies each registry call as it is made: a batch has nothing to hold back.
#include "registry/registry_batch.h"

namespace registry_addon {

void beginRegistryBatch() {}

LSTATUS commitRegistryBatch() { return ERROR_SUCCESS; }

void abandonRegistryBatch() {}

}  // namespace registry_addon
