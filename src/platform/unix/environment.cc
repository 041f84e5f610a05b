#include "environment.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "registry/call_environment.h"

extern char** environ;

namespace registry_addon {

class EnvironmentCopy {
 public:
  std::vector<std::string> entries;  // "NAME=value"
  std::vector<const char*> sources;  // the process's entries they were copied from
};

}  // namespace registry_addon

namespace {

using registry_addon::EnvironmentCopy;

thread_local const EnvironmentCopy* current_copy = nullptr;
// Threads working from a copy: while there are none, no thread need look at its own. A thread
// that took one sees its own count.
std::atomic<int> threads_with_copies{0};

// The C library gives each changed variable a new entry and never changes one in place, so a
// copy stays good while the process's entries are the same pointers.
bool copied_from_current(const EnvironmentCopy& copy) {
  size_t count = 0;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry, ++count) {
    if (count >= copy.sources.size() || copy.sources[count] != *entry) return false;
  }
  return count == copy.sources.size();
}

}  // namespace

namespace registry_addon {

std::shared_ptr<const EnvironmentCopy> copyEnvironment() {
  static std::mutex lock;
  static std::shared_ptr<const EnvironmentCopy> last;
  std::lock_guard<std::mutex> guard(lock);
  if (last != nullptr && copied_from_current(*last)) return last;
  auto copy = std::make_shared<EnvironmentCopy>();
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    copy->entries.emplace_back(*entry);
    copy->sources.push_back(*entry);
  }
  last = copy;
  return copy;
}

void useEnvironment(const EnvironmentCopy* copy) {
  if ((current_copy == nullptr) != (copy == nullptr))
    threads_with_copies += copy != nullptr ? 1 : -1;
  current_copy = copy;
}

}  // namespace registry_addon

namespace registry_unix {

const char* environment_variable(const char* name) {
  if (threads_with_copies.load(std::memory_order_relaxed) == 0 || current_copy == nullptr) {
    return std::getenv(name);
  }
  size_t length = std::strlen(name);
  for (const std::string& entry : current_copy->entries) {
    if (entry.size() > length && entry[length] == '=' && entry.compare(0, length, name) == 0) {
      return entry.c_str() + length + 1;
    }
  }
  return nullptr;
}

void for_each_environment_entry(const std::function<bool(std::string_view entry)>& visit) {
  if (threads_with_copies.load(std::memory_order_relaxed) != 0 && current_copy != nullptr) {
    for (const std::string& entry : current_copy->entries) {
      if (!visit(entry)) return;
    }
    return;
  }
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (!visit(*entry)) return;
  }
}

}  // namespace registry_unix
