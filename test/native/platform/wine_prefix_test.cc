// Which folder is the prefix, and that nothing is read from or written to a folder that is
// not one.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "scratch_prefix.h"
#include "win32_api.h"
#include "wine_prefix.h"

namespace {

class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* value = getenv(name)) value_ = value;
  }
  ~SavedVariable() {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> value_;
};

LONG write_user_value() {
  HKEY key;
  LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\PrefixTest", 0, nullptr, 0,
                                KEY_SET_VALUE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExW(key, u"v", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"x"), 4);
  RegCloseKey(key);
  return status;
}

TEST(WinePrefix, HomeComesFromThePasswordDatabaseWhenUnsetOrEmpty) {
  SavedVariable prefix("WINEPREFIX"), home("HOME");
  unsetenv("WINEPREFIX");
  const std::string expected = std::string(getpwuid(getuid())->pw_dir) + "/.wine";
  unsetenv("HOME");
  EXPECT_EQ(registry_unix::wine_prefix(), expected);
  setenv("HOME", "", 1);
  EXPECT_EQ(registry_unix::wine_prefix(), expected);
  // Never a prefix at the root or relative to the working folder.
  for (const char* odd : {"/", "//", "relative/home"}) {
    setenv("HOME", odd, 1);
    EXPECT_EQ(registry_unix::wine_prefix(), "") << odd;
  }
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(registry_unix::wine_prefix(), "/home/someone/.wine");
}

TEST(WinePrefix, AFolderWithoutSystemRegIsNoPrefixAndGetsNothing) {
  SavedVariable saved("WINEPREFIX");
  ScratchPrefix scratch;
  std::filesystem::remove(scratch.machine_hive());
  // The Proton mistake: the folder above the prefix.
  EXPECT_EQ(write_user_value(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
  // A folder that does not exist is not made.
  const std::string missing = scratch.path() + "/missing/pfx";
  setenv("WINEPREFIX", missing.c_str(), 1);
  EXPECT_EQ(write_user_value(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/missing"));
  setenv("WINEPREFIX", "relative-prefix", 1);
  EXPECT_EQ(write_user_value(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(std::filesystem::exists("relative-prefix"));
  // Reads find nothing in a folder that is not a prefix, even a hive left there.
  setenv("WINEPREFIX", scratch.path().c_str(), 1);
  write_text(scratch.user_hive(),
             "WINE REGISTRY Version 2\n\n[Software\\\\PrefixTest] 1\n\"v\"=\"x\"\n");
  HKEY key;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\PrefixTest", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}

TEST(WinePrefix, APrefixWithoutUserRegGetsOneWithWinesHeader) {
  SavedVariable saved("WINEPREFIX");
  ScratchPrefix scratch;
  EXPECT_EQ(write_user_value(), ERROR_SUCCESS);
  EXPECT_EQ(read_text(scratch.user_hive())
                .rfind("WINE REGISTRY Version 2\n;; All keys relative to "
                       "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n",
                       0),
            0u);
}

}  // namespace
