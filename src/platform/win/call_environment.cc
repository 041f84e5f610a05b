// Windows reads and changes the environment under its own lock: a call on another thread reads
// the process's environment as it is.
#include "registry/call_environment.h"

namespace registry_addon {

class EnvironmentCopy {};

std::shared_ptr<const EnvironmentCopy> copyEnvironment() { return nullptr; }

void useEnvironment(const EnvironmentCopy*) {}

}  // namespace registry_addon
