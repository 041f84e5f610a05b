// Where a Wine prefix keeps its hives, and what a new hive file starts with.
#pragma once

#include <string>

namespace registry_unix {

// kDefaultUser is HKEY_USERS\.Default; kUsers is HKEY_USERS itself, which no file holds: its
// sub-keys are the roots of the two user hives.
enum class HiveId { kUser, kMachine, kDefaultUser, kUsers };

// The names of the two user hives' roots under HKEY_USERS, as Wine names them.
constexpr char16_t kUserSid[] = u"S-1-5-21-0-0-0-1000";
constexpr char16_t kDefaultUserName[] = u".Default";

// $WINEPREFIX when set and not empty, else .wine in the home folder ($HOME when set and not
// empty, else the password database's); empty when the home folder is relative or the root.
// Read anew at each call.
std::string wine_prefix();

// A prefix is a folder holding system.reg, named by an absolute path below the root. Nothing
// is read from or written to a folder that is not one, and no prefix or folder is ever made.
bool is_wine_prefix(const std::string& prefix);

// Empty for kUsers.
std::string hive_path(const std::string& prefix, HiveId hive);

// The lines Wine writes before the first key of a hive.
std::string new_hive_header(HiveId hive);

}  // namespace registry_unix
