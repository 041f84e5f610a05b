#include "wine_prefix.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "environment.h"

namespace registry_unix {
namespace {

// $HOME when set and not empty, else the home folder the password database gives the user.
std::string home_folder() {
  const char* home = environment_variable("HOME");
  if (home != nullptr && *home != '\0') return home;
  // The reentrant form: pool threads may ask at once.
  struct passwd record;
  struct passwd* entry = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &record, buffer, sizeof buffer, &entry) != 0) return "";
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// An absolute path that names a folder below the root.
bool below_root(const std::string& path) {
  return !path.empty() && path.front() == '/' && path.find_first_not_of('/') != std::string::npos;
}

}  // namespace

std::string wine_prefix() {
  const char* prefix = environment_variable("WINEPREFIX");
  if (prefix != nullptr && *prefix != '\0') return prefix;
  std::string home = home_folder();
  return below_root(home) ? home + "/.wine" : "";
}

bool is_wine_prefix(const std::string& prefix) {
  struct stat info;
  return below_root(prefix) && stat(hive_path(prefix, HiveId::kMachine).c_str(), &info) == 0 &&
         S_ISREG(info.st_mode);
}

std::string hive_path(const std::string& prefix, HiveId hive) {
  switch (hive) {
    case HiveId::kUser:
      return prefix + "/user.reg";
    case HiveId::kMachine:
      return prefix + "/system.reg";
    case HiveId::kDefaultUser:
      return prefix + "/userdef.reg";
    case HiveId::kUsers:
      break;
  }
  return std::string();
}

std::string new_hive_header(HiveId hive) {
  const char* root = hive == HiveId::kUser          ? "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000"
                     : hive == HiveId::kDefaultUser ? "REGISTRY\\\\User\\\\.Default"
                                                    : "REGISTRY\\\\Machine";
  return std::string("WINE REGISTRY Version 2\n;; All keys relative to ") + root +
         "\n\n#arch=win64\n";
}

}  // namespace registry_unix
