// What every key operation starts from: a root, a sub-key path and a registry view, and the
// one way a failed registry call leaves an operation.
#pragma once

#include <exception>

#include "registry/open_key.h"
#include "registry/wide_string.h"

namespace registry_addon {

struct KeyTarget {
  HKEY root;
  WideString subKey;  // empty for the root itself
  REGSAM view;        // KEY_WOW64_64KEY or KEY_WOW64_32KEY
};

// A registry call that failed for a reason other than "not there": its status and its name.
class RegistryFailure : public std::exception {
 public:
  RegistryFailure(LSTATUS status, const char* call) : status_(status), call_(call) {}
  LSTATUS status() const { return status_; }
  const char* call() const { return call_; }
  const char* what() const noexcept override { return "registry call failed"; }

 private:
  LSTATUS status_;
  const char* call_;
};

// Throws RegistryFailure for any status but success.
void check(LSTATUS status, const char* call);

// Opens the target key with `access` in the target's view. True when it is open; false when
// the key does not exist; any other failure throws.
bool openTarget(OpenKey& key, const KeyTarget& target, REGSAM access);

}  // namespace registry_addon
