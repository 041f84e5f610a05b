// The registry calls' contract over a scratch prefix: sizes, statuses, access, case, defaults.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "registry/root_prefixes.h"
#include "scratch_prefix.h"
#include "win32_api.h"

namespace {

// Casts any data pointer to the const BYTE* the value calls take.
const BYTE* bytes(const void* data) { return static_cast<const BYTE*>(data); }

// Byte size of a string with its terminator: u"abc" gives (3 + 1) * 2 = 8, the size REG_SZ writes
// pass.
DWORD size_of(const std::u16string& text) { return DWORD((text.size() + 1) * sizeof(WCHAR)); }

// The default access allows both writing and reading values. EXPECT_EQ rather than ASSERT_EQ,
// because gtest's ASSERT macros cannot be used in a function that returns a value.
HKEY create(HKEY root, const WCHAR* path, REGSAM access = KEY_SET_VALUE | KEY_QUERY_VALUE) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  return key;
}

// The size passed counts the terminator, so the stored REG_SZ data ends in a NUL unit.
void set_string(HKEY key, const WCHAR* name, const std::u16string& text) {
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, bytes(text.c_str()), size_of(text)),
            ERROR_SUCCESS);
}

// Returns "<no key>" or "<no value>" instead of failing, so tests compare one string. The result
// drops the stored terminator: 8 bytes for "one" gives 8 / 2 - 1 = 3 units.
std::u16string query_string(HKEY root, const WCHAR* path, const WCHAR* name) {
  HKEY key;
  if (RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return u"<no key>";
  WCHAR buffer[256] = {};
  DWORD size = sizeof buffer;
  LONG status =
      RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return u"<no value>";
  return std::u16string(buffer, size / sizeof(WCHAR) - 1);
}

// Each test gets its own ScratchPrefix. OpeningNeverCreates relies on the user hive not existing
// yet.
class RegistryApi : public ::testing::Test {
 protected:
  ScratchPrefix prefix;
};

// Values are set as Count, default, Blob, yet the file lists them as @, Blob, Count. The default
// value is written as @, and the key line's stamp is left out of the comparison.
TEST_F(RegistryApi, WritesAHiveWineCanRead) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Test\\Deep");
  DWORD number = 0x12345678;
  ASSERT_EQ(RegSetValueExW(key, u"Count", 0, REG_DWORD, bytes(&number), 4), ERROR_SUCCESS);
  set_string(key, nullptr, u"default");
  ASSERT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, bytes("\x01\x02"), 2), ERROR_SUCCESS);
  RegCloseKey(key);
  std::string text = read_text(prefix.user_hive());
  const std::string header =
      "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
      "#arch=win64\n\n[Software\\\\Test\\\\Deep] ";
  EXPECT_EQ(text.substr(0, header.size()), header);
  const std::string values = "\n@=\"default\"\n\"Blob\"=hex:01,02\n\"Count\"=dword:12345678\n";
  EXPECT_EQ(text.substr(text.size() - values.size()), values);
  EXPECT_NE(text.find("\n#time="), std::string::npos);
}

// A failed open sets the handle to nullptr and creates no hive file.
TEST_F(RegistryApi, OpeningNeverCreates) {
  HKEY key;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Missing", 0, KEY_QUERY_VALUE, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  struct stat info;
  EXPECT_NE(stat(prefix.user_hive().c_str(), &info), 0);
  RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\Made"));
  // A key below an existing one is still not found; only Software, above Made, exists implicitly.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Made\\Not", 0, KEY_QUERY_VALUE, &key),
            ERROR_FILE_NOT_FOUND);
  // Intermediate keys exist once a key below them does.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

// With no data buffer, the size alone is reported: 8 bytes for "abc". A 7-byte buffer gets
// ERROR_MORE_DATA and the size needed. An exact 8-byte buffer succeeds and leaves byte 8
// unwritten. A buffer without a size pointer is ERROR_INVALID_PARAMETER.
TEST_F(RegistryApi, QuerySizesAsWin32) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Sizes");
  set_string(key, u"Text", u"abc");  // 8 bytes with the terminator
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(type, REG_SZ);
  BYTE buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  size = 7;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);
  size = 8;
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(buffer, u"abc", 8), 0);
  EXPECT_EQ(buffer[8], '#');
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, buffer, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(key, u"Other", nullptr, nullptr, buffer, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

// KEY_QUERY_VALUE allows reads only, and KEY_SET_VALUE allows writes only. Query, enumeration and
// key info are all denied to the writer. KEY_WOW64_64KEY is accepted alongside the rights.
TEST_F(RegistryApi, AccessRightsAreEnforced) {
  RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\Rights"));
  HKEY reader, writer;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Rights", 0, KEY_QUERY_VALUE, &reader),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Rights", 0,
                          KEY_WOW64_64KEY | KEY_SET_VALUE, &writer),
            ERROR_SUCCESS);
  DWORD size = 4, values;
  WCHAR name[8];
  DWORD name_length = 8;
  EXPECT_EQ(RegSetValueExW(reader, u"v", 0, REG_DWORD, bytes("\0\0\0\0"), 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(reader, u"v"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueExW(writer, u"v", 0, REG_DWORD, bytes("\0\0\0\0"), 4), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(writer, u"v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegEnumValueW(writer, 0, name, &name_length, nullptr, nullptr, nullptr, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegQueryInfoKeyW(writer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegQueryValueExW(reader, u"v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(reader);
  RegCloseKey(writer);
}

TEST_F(RegistryApi, BadHandlesAreRejected) {
  HKEY closed = create(HKEY_CURRENT_USER, u"Software\\Handles");
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  // The next handle takes the closed one's place in the table, under another value.
  HKEY reopened;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Handles", 0, KEY_READ, &reopened),
            ERROR_SUCCESS);
  EXPECT_NE(reopened, closed);
  // A closed handle, an arbitrary number and null each give ERROR_INVALID_HANDLE on every call,
  // including RegCloseKey.
  for (HKEY bad : {closed, reinterpret_cast<HKEY>(std::uintptr_t(0x1234)), HKEY(nullptr)}) {
    HKEY out;
    DWORD size = 0, values = 0, name_length = 4;
    WCHAR name[4];
    EXPECT_EQ(RegOpenKeyExW(bad, u"x", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyExW(bad, u"x", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &out, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(bad, u"x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExW(bad, u"x", 0, REG_BINARY, nullptr, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteValueW(bad, u"x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumValueW(bad, 0, name, &name_length, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryInfoKeyW(bad, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
  }
  EXPECT_EQ(RegCloseKey(reopened), ERROR_SUCCESS);
  // Closing a predefined root succeeds.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

// Key and value names match regardless of case, including é against É. A key keeps the spelling it
// was first written with. Non-ASCII units are written to the file as \x escapes.
TEST_F(RegistryApi, NamesMatchWithoutRegardToCaseAndKeepTheirFirstCase) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Caf\u00e9");
  set_string(key, u"\u00c9t\u00e9", u"one");
  RegCloseKey(key);
  EXPECT_EQ(query_string(HKEY_CURRENT_USER, u"SOFTWARE\\CAF\u00c9", u"\u00e9T\u00c9"), u"one");
  // The lower-case path reaches the existing Café key, so the file's new key line uses "Caf\xe9"
  // from the first spelling.
  key = create(HKEY_CURRENT_USER, u"software\\caf\u00e9\\New");
  set_string(key, u"\u00e9t\u00e9", u"two");
  RegCloseKey(key);
  std::string text = read_text(prefix.user_hive());
  EXPECT_NE(text.find("[Software\\\\Caf\\xe9\\\\New]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"\\xc9t\\xe9\"=\"one\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"\\xe9t\\xe9\"=\"two\""), std::string::npos) << text;
}

// An empty name and nullptr both name the default value, so "second" replaces "first", and it is
// written as @. Opening an empty sub-key gives the root itself, whose values go under the key line
// "[] ".
TEST_F(RegistryApi, EmptyNamesMeanTheKeyAndItsDefaultValue) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Defaults");
  set_string(key, u"", u"first");
  set_string(key, nullptr, u"second");
  RegCloseKey(key);
  EXPECT_EQ(query_string(HKEY_CURRENT_USER, u"Software\\Defaults", nullptr), u"second");
  EXPECT_EQ(query_string(HKEY_CURRENT_USER, u"Software\\Defaults", u""), u"second");
  EXPECT_NE(read_text(prefix.user_hive()).find("\n@=\"second\"\n"), std::string::npos);
  HKEY root;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"", 0, KEY_SET_VALUE, &root), ERROR_SUCCESS);
  set_string(root, u"AtRoot", u"r");
  RegCloseKey(root);
  EXPECT_EQ(query_string(HKEY_CURRENT_USER, nullptr, u"AtRoot"), u"r");
  EXPECT_NE(read_text(prefix.user_hive()).find("\n[] "), std::string::npos);
}

// Keys made under HKEY_CLASSES_ROOT land in the machine hive under Software\Classes. That hive's
// header names REGISTRY\\Machine.
TEST_F(RegistryApi, ClassesRootIsTheMachinesSoftwareClasses) {
  HKEY key = create(HKEY_CLASSES_ROOT, u".test");
  set_string(key, nullptr, u"TestFile");
  RegCloseKey(key);
  EXPECT_EQ(query_string(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.test", nullptr), u"TestFile");
  std::string text = read_text(prefix.machine_hive());
  EXPECT_EQ(text.rfind("WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n", 0),
            0u);
  EXPECT_NE(text.find("[Software\\\\Classes\\\\.test] "), std::string::npos);
}

TEST_F(RegistryApi, SubKeyPathForms) {
  RegCloseKey(create(HKEY_CURRENT_USER, u"Software\\Paths\\A"));
  struct Case {
    const WCHAR* path;
    LONG status;
  };
  // Repeated and trailing backslashes are accepted and reach the same key. A leading backslash, or
  // a path of backslashes only, is ERROR_BAD_PATHNAME for both open and create.
  const std::vector<Case> cases = {
      {u"Software\\Paths\\A", ERROR_SUCCESS},
      {u"Software\\Paths\\A\\", ERROR_SUCCESS},
      {u"\\Software\\Paths\\A", ERROR_BAD_PATHNAME},
      {u"Software\\\\Paths\\A", ERROR_SUCCESS},
      {u"Software\\Paths\\A\\\\", ERROR_SUCCESS},
      {u"Software\\\\\\Paths\\\\A\\\\\\", ERROR_SUCCESS},
      {u"\\", ERROR_BAD_PATHNAME},
      {u"\\\\", ERROR_BAD_PATHNAME},
  };
  for (const Case& c : cases) {
    HKEY key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, c.path, 0, KEY_READ, &key), c.status);
    if (c.status == ERROR_SUCCESS) RegCloseKey(key);
    EXPECT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, c.path, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
        c.status);
    if (c.status == ERROR_SUCCESS) RegCloseKey(key);
  }
}

// Wine's limits: 256 UTF-16 units for a key name component, 16383 for a value name. Longer
// names are refused and leave the hive as it was.
TEST_F(RegistryApi, NamesLongerThanWineTakesAreInvalidParameters) {
  // 256 units is the longest component accepted. The 257-unit component is followed by "\x", so
  // the check does not depend on it being the last component.
  const std::u16string longest_key = u"Software\\Long\\" + std::u16string(256, u'k');
  const std::u16string too_long_key = u"Software\\Long\\" + std::u16string(257, u'k') + u"\\x";
  HKEY key = create(HKEY_CURRENT_USER, longest_key.c_str());
  RegCloseKey(key);
  const std::string hive = read_text(prefix.user_hive());
  EXPECT_NE(hive.find(std::string(256, 'k')), std::string::npos);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, too_long_key.c_str(), 0, nullptr, 0, KEY_READ,
                            nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, too_long_key.c_str(), 0, KEY_READ, &key),
            ERROR_INVALID_PARAMETER);
  // Both refusals leave the hive text byte for byte as it was.
  EXPECT_EQ(read_text(prefix.user_hive()), hive);

  key = create(HKEY_CURRENT_USER, u"Software\\Long");
  const std::u16string longest_name(16383, u'v');
  const std::u16string too_long_name(16384, u'v');
  set_string(key, longest_name.c_str(), u"x");
  const std::string with_value = read_text(prefix.user_hive());
  EXPECT_EQ(RegSetValueExW(key, too_long_name.c_str(), 0, REG_SZ, bytes(u"x"), 4),
            ERROR_INVALID_PARAMETER);
  // A value name too long to be stored is simply not found when queried.
  EXPECT_EQ(RegQueryValueExW(key, too_long_name.c_str(), nullptr, nullptr, nullptr, nullptr),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  EXPECT_EQ(read_text(prefix.user_hive()), with_value);
}

TEST(RootPrefixes, PathsEndAtTheirFirstNul) {
  using namespace std::string_literals;
  using registry_addon::WideString;
  struct Case {
    WideString path;
    bool split;
    WideString subKey;
  };
  // The path ends at its first NUL, so "Software\0Hidden" yields "Software". Root names match in
  // any case. A NUL inside the root name leaves no root to split off.
  const std::vector<Case> cases = {
      {u"HKEY_CURRENT_USER\\Software\0Hidden"s, true, u"Software"},
      {u"hkey_local_machine\\\0x"s, true, u""},
      {u"HKEY_CLASSES_ROOT\\.txt"s, true, u".txt"},
      {u"HKEY_CURRENT\0USER\\x"s, false, u""},
  };
  for (const Case& c : cases) {
    auto split = registry_addon::splitRootPrefix(c.path);
    // Messages print the path's length, since wide strings do not print as text.
    ASSERT_EQ(split.has_value(), c.split) << c.path.size();
    if (split) {
      EXPECT_EQ(split->subKey, c.subKey) << c.path.size();
    }
  }
}

// Values set as beta, Alpha, default, gamma enumerate as "", Alpha, beta, gamma. That is the order
// of names regardless of case, not the order they were set.
TEST_F(RegistryApi, EnumeratesInFileOrder) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Enum", KEY_READ | KEY_SET_VALUE);
  set_string(key, u"beta", u"2");
  set_string(key, u"Alpha", u"1");
  set_string(key, nullptr, u"0");
  DWORD number = 7;
  ASSERT_EQ(RegSetValueExW(key, u"gamma", 0, REG_DWORD, bytes(&number), 4), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(values, 4u);
  const std::vector<std::u16string> order = {u"", u"Alpha", u"beta", u"gamma"};
  for (DWORD i = 0; i < values; ++i) {
    WCHAR name[255];
    BYTE data[16];
    // name_length counts units without the terminator on success; data_size is in bytes.
    DWORD name_length = 255, data_size = sizeof data, type = 0;
    ASSERT_EQ(RegEnumValueW(key, i, name, &name_length, nullptr, &type, data, &data_size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name, name_length), order[i]);
    EXPECT_EQ(type, i == 3 ? REG_DWORD : REG_SZ);
    EXPECT_EQ(data_size, 4u);  // "0", "1" and "2" with terminators, or a DWORD
  }
  WCHAR name[8];
  BYTE data[2];
  DWORD name_length = 8, data_size = 2;
  EXPECT_EQ(RegEnumValueW(key, 4, name, &name_length, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  // "Alpha" needs six characters with its terminator; five is too few.
  name_length = 5;
  EXPECT_EQ(RegEnumValueW(key, 1, name, &name_length, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  EXPECT_EQ(name_length, 6u);
  name_length = 8;
  // A 2-byte data buffer is too small for the 4-byte DWORD. The call reports ERROR_MORE_DATA and
  // the 4 bytes needed.
  EXPECT_EQ(RegEnumValueW(key, 3, name, &name_length, nullptr, nullptr, data, &data_size),
            ERROR_MORE_DATA);
  EXPECT_EQ(data_size, 4u);
  data_size = 0;
  name_length = 8;
  // With no data buffer, a size of 0 is not too small; only the size is reported.
  EXPECT_EQ(RegEnumValueW(key, 3, name, &name_length, nullptr, nullptr, nullptr, &data_size),
            ERROR_SUCCESS);
  EXPECT_EQ(data_size, 4u);
  RegCloseKey(key);
}

// Deleting "GONE" removes "Gone", since names match regardless of case. A second delete, and the
// never-set default value (nullptr), give ERROR_FILE_NOT_FOUND. The file no longer holds the name.
TEST_F(RegistryApi, DeletesValues) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Delete");
  set_string(key, u"Gone", u"x");
  set_string(key, u"Kept", u"y");
  EXPECT_EQ(RegDeleteValueW(key, u"GONE"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"Gone"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(key, nullptr), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  EXPECT_EQ(query_string(HKEY_CURRENT_USER, u"Software\\Delete", u"Kept"), u"y");
  EXPECT_EQ(read_text(prefix.user_hive()).find("Gone"), std::string::npos);
}

// What an open found is reused by the handle's queries only while nothing changed since.
TEST_F(RegistryApi, OpenHandlesFollowThisProcesssLaterChanges) {
  // The reader was opened before "second" was written and must still read it. After the tree is
  // deleted, the same handle gets ERROR_KEY_DELETED.
  HKEY writer = create(HKEY_CURRENT_USER, u"Software\\Later");
  set_string(writer, u"v", u"first");
  HKEY reader;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Later", 0, KEY_QUERY_VALUE, &reader),
            ERROR_SUCCESS);
  set_string(writer, u"v", u"second");
  WCHAR buffer[16];
  DWORD size = sizeof buffer;
  ASSERT_EQ(
      RegQueryValueExW(reader, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer), u"second");
  ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Later"), ERROR_SUCCESS);
  size = sizeof buffer;
  EXPECT_EQ(RegQueryValueExW(reader, u"v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  RegCloseKey(reader);
  RegCloseKey(writer);
}

// The file is replaced by rename, so the hive path now names a new file. The handle opened earlier
// reads that file's value.
TEST_F(RegistryApi, HandlesOutliveAReloadAndSeeOtherWriters) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Reload");
  set_string(key, u"v", u"mine");
  // Another writer replaces the file: the handle reads the new content.
  std::string text = read_text(prefix.user_hive());
  size_t at = text.find("\"v\"=\"mine\"");
  ASSERT_NE(at, std::string::npos);
  // 10 is the length of "v"="mine" with its quotes.
  text.replace(at, 10, "\"v\"=\"theirs\"");
  write_text(prefix.user_hive() + ".new", text);
  ASSERT_EQ(rename((prefix.user_hive() + ".new").c_str(), prefix.user_hive().c_str()), 0);
  WCHAR buffer[16];
  DWORD size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer), u"theirs");
  RegCloseKey(key);
}

// A hive rewritten in place, same size, its modification time put back: only its change time
// tells. The change must not be lost to a write, and readers must see it soon. (Each change
// waits a coarse clock tick, which older kernels keep change times in.)
TEST_F(RegistryApi, AChangeThatKeepsTheFilesIdentityIsSeen) {
  // Sleeps 10 ms so the change time moves past a coarse clock tick. After writing, it puts back
  // the access and modification times taken before the write, so only the change time differs.
  auto replace_keeping_identity = [&](const std::string& from, const std::string& to) {
    struct stat before;
    ASSERT_EQ(stat(prefix.user_hive().c_str(), &before), 0);
    std::string text = read_text(prefix.user_hive());
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    usleep(10'000);
    write_text(prefix.user_hive(), text.replace(at, from.size(), to));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, prefix.user_hive().c_str(), times, 0), 0);
  };
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Same");
  set_string(key, u"v", u"mine");
  ASSERT_EQ(query_string(HKEY_CURRENT_USER, u"Software\\Same", u"v"), u"mine");

  replace_keeping_identity("\"v\"=\"mine\"", "\"v\"=\"ours\"");
  // This write comes after the outside change. "ours" must survive it, and must not be overwritten
  // from the text read earlier.
  set_string(key, u"w", u"later");
  EXPECT_EQ(query_string(HKEY_CURRENT_USER, u"Software\\Same", u"v"), u"ours");
  EXPECT_EQ(query_string(HKEY_CURRENT_USER, u"Software\\Same", u"w"), u"later");

  replace_keeping_identity("\"v\"=\"ours\"", "\"v\"=\"them\"");
  // Gives readers time to notice a change that only the change time shows.
  usleep(50'000);
  EXPECT_EQ(query_string(HKEY_CURRENT_USER, u"Software\\Same", u"v"), u"them");
  RegCloseKey(key);
}

// The key already exists, so creating it writes nothing and succeeds. Every write, and creating a
// new key, gives ERROR_BADDB. Reads still work, and the file stays byte for byte.
TEST_F(RegistryApi, HivesNotUnderstoodWholeAreNeverRewritten) {
  // A line that is no value, option, comment or continuation: the file's structure is not
  // understood, and nothing is written.
  const std::string text = fixture_text("wine_user.reg") + "stray words\n";
  write_text(prefix.user_hive(), text);
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\ZTest");  // it exists: nothing to write
  EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 0), ERROR_BADDB);
  EXPECT_EQ(RegDeleteValueW(key, u"dw"), ERROR_BADDB);
  HKEY other;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\New", 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &other, nullptr),
            ERROR_BADDB);
  RegCloseKey(key);
  EXPECT_EQ(query_string(HKEY_CURRENT_USER, u"Software\\ZTest", nullptr), u"default");
  EXPECT_EQ(read_text(prefix.user_hive()), text);
}

// Only the key holding the unparsable line refuses writes, with ERROR_BADDB. Another key is
// changed, and the broken key's block stays at the end of the file unchanged.
TEST_F(RegistryApi, AValueNotUnderstoodIsKeptByteForByteAndItsKeyNotRewritten) {
  // The last key of the fixture (Software\ZTest_x) gets a value line that does not parse.
  const std::string text = fixture_text("wine_user.reg") + "\"broken\"=hex:zz\n";
  write_text(prefix.user_hive(), text);
  HKEY broken = create(HKEY_CURRENT_USER, u"Software\\ZTest_x");
  EXPECT_EQ(RegSetValueExW(broken, u"x", 0, REG_BINARY, nullptr, 0), ERROR_BADDB);
  RegCloseKey(broken);
  EXPECT_EQ(read_text(prefix.user_hive()), text);
  // Another key is written; the key it does not understand stays as it was, byte for byte.
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\ZTest");
  set_string(key, u"added", u"x");
  EXPECT_EQ(RegDeleteValueW(key, u"dw"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(query_string(HKEY_CURRENT_USER, u"Software\\ZTest", u"added"), u"x");
  std::string written = read_text(prefix.user_hive());
  const std::string last_block = text.substr(text.rfind("\n[Software\\\\ZTest_x]"));
  EXPECT_EQ(written.substr(written.size() - last_block.size()), last_block);
  EXPECT_EQ(written.find("\"dw\"=dword:12345678"), std::string::npos);
}

// After the hive is replaced, its permission bits are still 0640. The 07777 mask also compares the
// setuid, setgid and sticky bits.
TEST_F(RegistryApi, ReplacingAHiveKeepsItsMode) {
  write_text(prefix.user_hive(), fixture_text("wine_user.reg"));
  ASSERT_EQ(chmod(prefix.user_hive().c_str(), 0640), 0);
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Mode");
  set_string(key, u"v", u"x");
  RegCloseKey(key);
  struct stat info;
  ASSERT_EQ(stat(prefix.user_hive().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A writer killed between making its temporary file and renaming it leaves the file behind; a
// later process given the same pid must still write. ctest runs each test in a process of its
// own, so the planted names cover the ones this process is about to use.
TEST_F(RegistryApi, TemporaryFilesLeftByAKilledWriterDoNotBlockWrites) {
  // Plants 64 leftover names of the form <hive>.tmp-<pid>-<n>, n from 0 to 63, using this
  // process's own pid.
  for (int n = 0; n < 64; ++n) {
    write_text(prefix.user_hive() + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(n),
               "left over");
  }
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Leftover");
  set_string(key, u"v", u"x");
  RegCloseKey(key);
  EXPECT_EQ(query_string(HKEY_CURRENT_USER, u"Software\\Leftover", u"v"), u"x");
}

}  // namespace
