// Hive files that are symbolic links get the write at their target; hives with several hard
// links are left alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "scratch_prefix.h"
#include "win32_api.h"

namespace {

const std::string kUserHive =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n#arch=win64\n\n[Software\\\\Linked] 1\n\"old\"=\"x\"\n";

LONG write_value() {
  HKEY key;
  LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Linked", 0, nullptr, 0,
                                KEY_SET_VALUE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExW(key, u"new", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"y"), 4);
  RegCloseKey(key);
  return status;
}

TEST(HiveLinks, ASymbolicLinkKeepsPointingAtItsTargetWhichGetsTheWrite) {
  ScratchPrefix prefix;
  const std::string shared = prefix.path() + "/dotfiles";
  std::filesystem::create_directory(shared);
  write_text(shared + "/user.reg", kUserHive);
  std::filesystem::create_symlink(shared + "/user.reg", prefix.user_hive());
  ASSERT_EQ(write_value(), ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_symlink(prefix.user_hive()));
  EXPECT_NE(read_text(shared + "/user.reg").find("\"new\"=\"y\""), std::string::npos);
  // The temporary file went beside the target, and none is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 2);  // + its lock
}

TEST(HiveLinks, AHiveWithSeveralHardLinksIsNotRewritten) {
  ScratchPrefix prefix;
  write_text(prefix.user_hive(), kUserHive);
  ASSERT_EQ(link(prefix.user_hive().c_str(), (prefix.path() + "/user.reg.backup").c_str()), 0);
  EXPECT_EQ(write_value(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(read_text(prefix.user_hive()), kUserHive);
  EXPECT_EQ(std::filesystem::hard_link_count(prefix.user_hive()), 2u);
}

}  // namespace
