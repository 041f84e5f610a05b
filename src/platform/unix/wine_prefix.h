// Where a Wine prefix keeps its hives, and what a new hive file starts with.
#pragma once

#include <string>
#include <string_view>

namespace registry_unix {

enum class HiveId { kUser, kMachine };

// The security identifier Wine gives the prefix's user; user.reg holds its keys.
inline constexpr std::u16string_view kUserSid = u"S-1-5-21-0-0-0-1000";

// $WINEPREFIX when set and not empty, else .wine in the home folder ($HOME when set and not
// empty, else the password database's); empty when the home folder is relative or the root.
// Read anew at each call.
std::string wine_prefix();

// A prefix is a folder holding system.reg, named by an absolute path below the root. Nothing
// is read from or written to a folder that is not one, and no prefix or folder is ever made.
bool is_wine_prefix(const std::string& prefix);

std::string hive_path(const std::string& prefix, HiveId hive);

// The lines Wine writes before the first key of a hive.
std::string new_hive_header(HiveId hive);

}  // namespace registry_unix
