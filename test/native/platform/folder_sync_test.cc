// A file system that cannot sync a folder (some network ones answer EINVAL): the write is done
// once the rename is. This executable replaces fsync with one that refuses folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "scratch_prefix.h"
#include "win32_api.h"

extern "C" int fsync(int fd) {
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

TEST(FolderSync, AFolderThatCannotBeSyncedDoesNotFailAWrite) {
  ScratchPrefix prefix;
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Synced", 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"x"), 4),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_NE(read_text(prefix.user_hive()).find("\"v\"=\"x\""), std::string::npos);
}

}  // namespace
