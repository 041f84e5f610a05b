// The process environment as a registry call made on another thread reads it. Node.js changes
// the environment (process.env) on the JavaScript thread under a lock no addon can take, so a
// call queued to the libuv pool works from a copy made on the JavaScript thread when it was
// queued, and reads the environment as it was at that moment.
//
// Windows: the system reads and changes the environment under its own lock; nothing is copied.
// Linux: the prefix (WINEPREFIX, HOME), the wineserver's folder (TMPDIR) and the variables a
// REG_EXPAND_SZ value names are read from the copy.
#pragma once

#include <memory>

namespace registry_addon {

class EnvironmentCopy;  // defined by the platform layer

// Defined by the platform layer. copyEnvironment() runs on the thread that changes the
// environment; useEnvironment() makes a copy the one this thread reads (nullptr: the process's
// own again).
std::shared_ptr<const EnvironmentCopy> copyEnvironment();
void useEnvironment(const EnvironmentCopy* copy);

// Reads `copy` on this thread for the life of the scope.
class EnvironmentScope {
 public:
  explicit EnvironmentScope(const EnvironmentCopy* copy) { useEnvironment(copy); }
  ~EnvironmentScope() { useEnvironment(nullptr); }
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;
};

}  // namespace registry_addon
