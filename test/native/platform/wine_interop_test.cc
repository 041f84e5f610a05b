// This layer and Wine on one prefix: each reads what the other writes, hives wineboot made are
// kept byte for byte, and no write is made while a wineserver holds the registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hive.h"
#include "win32_api.h"
#include "wine_prefix_fixture.h"

namespace {

// Lets UTF-16 arrays, DWORDs and byte vectors be passed where the registry calls take BYTE data.
const BYTE* bytes(const void* data) { return static_cast<const BYTE*>(data); }

// The text of the one key block that differs between two versions of a hive, each side.
std::pair<std::string, std::string> differing_blocks(const std::string& a, const std::string& b) {
  // head ends as the length of the common prefix, which is the index of the first differing byte.
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  // tail is the length of the common suffix. It is bounded by the unmatched remainder of each
  // text, so prefix and suffix never overlap. For example, with "xAy" and "xBy", head is 1 and
  // tail is 1.
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    ++tail;
  }
  // Widen to whole blocks: from the key line before the change to the blank line after it.
  size_t start = a.rfind("\n[", head);
  // Each end is the first blank line found at or after the last differing byte of that side. The
  // start is the last "\n[" key header at or before the first difference.
  size_t a_end = a.find("\n\n", a.size() - tail - 1);
  size_t b_end = b.find("\n\n", b.size() - tail - 1);
  // One start serves both sides because their text before head is identical. Each block begins
  // with "\n[", which is why the key line checked below starts with a newline.
  return {a.substr(start, a_end - start), b.substr(start, b_end - start)};
}

// Both hives must parse as well formed and re-emit unchanged. Then each line starting with '"' or
// '@' (a named or default value) is parsed on its own. parse_value moves pos past the value, and
// formatting it back must reproduce exactly the text consumed.
TEST_F(WinePrefixTest, HivesWinebootMadeRewriteByteForByte) {
  for (const char* name : {"system.reg", "user.reg"}) {
    std::string text = read_text(hive(name));
    auto parsed = registry_unix::Hive::parse(text);
    EXPECT_TRUE(parsed->well_formed()) << name;
    EXPECT_EQ(parsed->text(), text) << name;
    size_t pos = 0, values = 0;
    while (pos < text.size()) {
      size_t start = pos;
      if (text[pos] == '"' || text[pos] == '@') {
        registry_unix::HiveValue value;
        ASSERT_TRUE(registry_unix::parse_value(text, pos, value));
        ASSERT_EQ(registry_unix::format_value(value), text.substr(start, pos - start));
        ++values;
      } else {
        // Key headers, comments and blank lines are skipped to the start of the next line.
        pos = text.find('\n', pos) + 1;
      }
    }
    // Requiring more than 10 values keeps the per-value check from passing on a nearly empty hive.
    EXPECT_GT(values, 10u) << name;
  }
}

TEST_F(WinePrefixTest, OneChangeAltersOnlyItsKey) {
  std::string before = read_text(hive("system.reg"));
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows NT\\CurrentVersion", 0,
                          KEY_SET_VALUE, &key),
            ERROR_SUCCESS);
  const char16_t text[] = u"Linux layer";
  // sizeof text includes the terminator: 11 characters plus NUL give 12 units, or 24 bytes.
  ASSERT_EQ(RegSetValueExW(key, u"RegisteredOwner", 0, REG_SZ, bytes(text), sizeof text),
            ERROR_SUCCESS);
  RegCloseKey(key);
  std::string after = read_text(hive("system.reg"));
  auto [old_block, new_block] = differing_blocks(before, after);
  // In hive text, key names have doubled backslashes and a space after the closing bracket.
  // rfind(..., 0) == 0 below is a starts-with test.
  const std::string key_line = "\n[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] ";
  EXPECT_EQ(old_block.rfind(key_line, 0), 0u) << old_block;
  EXPECT_EQ(new_block.rfind(key_line, 0), 0u) << new_block;
  EXPECT_NE(new_block.find("\"RegisteredOwner\"=\"Linux layer\"\n"), std::string::npos);
  EXPECT_EQ(old_block.find("Linux layer"), std::string::npos);
  // Wine's own query must see the value too, not just the hive text.
  EXPECT_NE(
      wine_reg("query 'HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion' /v RegisteredOwner")
          .find("Linux layer"),
      std::string::npos);
}

TEST_F(WinePrefixTest, WineReadsWhatThisLayerWrites) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\LayerWrote\\Values", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char16_t text[] = u"plain \"quoted\" back\\slash";
  const char16_t expand[] = u"%SystemRoot%\\x";
  // The literal's implicit NUL adds a second terminator, so sizeof gives 9 units (18 bytes) ending
  // in two NULs.
  const char16_t multi[] = u"one\0two\0";
  DWORD number = 0xdeadbeef;
  std::vector<BYTE> blob(100);
  // Bytes 0 through 99, so that every value in that range must be rendered correctly.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = BYTE(i);
  ASSERT_EQ(RegSetValueExW(key, u"Text", 0, REG_SZ, bytes(text), sizeof text), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"Expand", 0, REG_EXPAND_SZ, bytes(expand), sizeof expand), 0);
  ASSERT_EQ(RegSetValueExW(key, u"Multi", 0, REG_MULTI_SZ, bytes(multi), sizeof multi), 0);
  ASSERT_EQ(RegSetValueExW(key, u"Number", 0, REG_DWORD, bytes(&number), 4), 0);
  ASSERT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, blob.data(), DWORD(blob.size())), 0);
  // A null name sets the default value. Its 10 bytes are the 4 characters of "dflt" plus the
  // terminator, in UTF-16.
  ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, bytes(u"dflt"), 10), 0);
  RegCloseKey(key);
  std::string output = wine_reg("query 'HKCU\\Software\\LayerWrote\\Values'");
  std::string hex;
  // Expected rendering: two uppercase hex digits per byte, with no separators.
  for (BYTE b : blob) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", b);
    hex += digits;
  }
  // Wine's query output separates name, type and data with four spaces and shows REG_MULTI_SZ
  // parts joined by \0.
  for (const std::string& line :
       {std::string("Text    REG_SZ    plain \"quoted\" back\\slash"),
        std::string("Expand    REG_EXPAND_SZ    %SystemRoot%\\x"),
        std::string("Multi    REG_MULTI_SZ    one\\0two"),
        std::string("Number    REG_DWORD    0xdeadbeef"), "Blob    REG_BINARY    " + hex,
        std::string("(Default)    REG_SZ    dflt")}) {
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  }
}

TEST_F(WinePrefixTest, ThisLayerReadsWhatWineWrites) {
  const std::string key = "'HKCU\\Software\\WineWrote'";
  wine_reg("add " + key + " /v Text /t REG_SZ /d \"tab\tand \xc3\xa9\" /f");
  // 4660 is 0x1234, which is stored little-endian as 34 12 00 00.
  wine_reg("add " + key + " /v Number /t REG_DWORD /d 4660 /f");
  wine_reg("add " + key + " /v Big /t REG_QWORD /d 0x1122334455667788 /f");
  wine_reg("add " + key + " /v Blob /t REG_BINARY /d 00ff10 /f");
  // "a", NUL, "b", NUL and the final NUL make 5 units, or 10 bytes. The Text case is 9 characters
  // plus a NUL, giving 20 bytes.
  wine_reg("add " + key + " /v Multi /t REG_MULTI_SZ /d 'a\\0b' /f");
  struct Case {
    const WCHAR* name;
    DWORD type;
    std::string data;
  };
  const std::vector<Case> cases = {
      {u"Text", REG_SZ, std::string(reinterpret_cast<const char*>(u"tab\tand \u00e9"), 20)},
      {u"Number", REG_DWORD, std::string("\x34\x12\0\0", 4)},
      {u"Big", REG_QWORD, "\x88\x77\x66\x55\x44\x33\x22\x11"},
      {u"Blob", REG_BINARY, std::string("\x00\xff\x10", 3)},
      {u"Multi", REG_MULTI_SZ, std::string(reinterpret_cast<const char*>(u"a\0b\0"), 10)},
  };
  HKEY handle;
  // The lowercase path must still find the key Wine created with other casing.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\winewrote", 0, KEY_QUERY_VALUE, &handle),
            ERROR_SUCCESS);
  for (const Case& c : cases) {
    // 64 bytes hold the largest case, which is 20 bytes. size goes in as the capacity and comes
    // back as the data length.
    BYTE buffer[64];
    DWORD size = sizeof buffer, type = 0;
    ASSERT_EQ(RegQueryValueExW(handle, c.name, nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), c.data);
  }
  RegCloseKey(handle);
}

TEST_F(WinePrefixTest, NoWriteWhileAWineserverRuns) {
  // The -p flag keeps the server running, so it holds the registry for the whole refusal section.
  run_command("wineserver -p </dev/null >/dev/null");
  std::string before = read_text(hive("user.reg"));
  HKEY key;
  ASSERT_EQ(
      RegOpenKeyExW(HKEY_CURRENT_USER, u"Environment", 0, KEY_SET_VALUE | KEY_QUERY_VALUE, &key),
      ERROR_SUCCESS);
  const char16_t text[] = u"value";
  EXPECT_EQ(RegSetValueExW(key, u"Refused", 0, REG_SZ, bytes(text), sizeof text),
            ERROR_SHARING_VIOLATION);
  HKEY created;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\WhileServed", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &created, nullptr),
            ERROR_SHARING_VIOLATION);
  // Both refused writes must leave user.reg untouched.
  EXPECT_EQ(read_text(hive("user.reg")), before);
  // Without the prefix's record of its server folder, every Wine folder is looked in.
  std::string record = hive("wineserver");
  ASSERT_EQ(rename(record.c_str(), (record + ".kept").c_str()), 0);
  EXPECT_EQ(RegSetValueExW(key, u"Refused", 0, REG_SZ, bytes(text), sizeof text),
            ERROR_SHARING_VIOLATION);
  // The record is restored so that Wine's later commands find their server folder.
  ASSERT_EQ(rename((record + ".kept").c_str(), record.c_str()), 0);
  // Reads go on from the files.
  DWORD size = 0;
  // A null buffer with a size pointer only queries the length, which shows that reads still
  // succeed.
  EXPECT_EQ(RegQueryValueExW(key, u"TEMP", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  // Once the server has gone, Wine's own later change and this layer's write are both kept.
  run_command("wineserver -k; wineserver -w");
  wine_reg("add 'HKCU\\Environment' /v FromWine /d w /f");
  EXPECT_EQ(RegSetValueExW(key, u"Accepted", 0, REG_SZ, bytes(text), sizeof text), ERROR_SUCCESS);
  RegCloseKey(key);
  std::string output = wine_reg("query 'HKCU\\Environment'");
  EXPECT_NE(output.find("FromWine"), std::string::npos) << output;
  EXPECT_NE(output.find("Accepted"), std::string::npos) << output;
  // A refused write leaves no trace, even after Wine saves the hive later.
  EXPECT_EQ(output.find("Refused"), std::string::npos) << output;
}

TEST_F(WinePrefixTest, WritesThroughLinksLandAtTheTargetAndSurviveWineSavingTheHive) {
  // Time Zones is a link; Wow6432Node\Classes links to Classes\Wow6432Node, whose AppId
  // links to Classes\AppId.
  const struct {
    const WCHAR* through;
    const char* target;
  } cases[] = {
      {u"Software\\Microsoft\\Windows\\CurrentVersion\\Time Zones",
       "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones"},
      {u"Software\\Wow6432Node\\Classes\\AppId\\LayerWrote",
       "HKLM\\Software\\Classes\\AppId\\LayerWrote"},
  };
  const std::string before = read_text(hive("system.reg"));
  for (const auto& c : cases) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, c.through, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const char16_t text[] = u"through a link";
    ASSERT_EQ(RegSetValueExW(key, u"LinkProbe", 0, REG_SZ, bytes(text), sizeof text), 0);
    RegCloseKey(key);
  }
  const std::string after = read_text(hive("system.reg"));
  // The link keys stay as they were, and no block appears below one.
  auto block_of = [](const std::string& text, const std::string& key_line) {
    size_t start = text.find(key_line);
    return start == std::string::npos ? std::string()
                                      : text.substr(start, text.find("\n\n", start) - start);
  };
  const std::string link = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Time Zones] ";
  // This keeps the equality check below from passing with both sides empty.
  EXPECT_NE(block_of(before, link), "");
  EXPECT_EQ(block_of(after, link), block_of(before, link));
  // No block appears under either link path, so the values were not stored as ordinary subkeys of
  // a link.
  EXPECT_EQ(after.find("[Software\\\\Wow6432Node\\\\Classes\\\\AppId\\\\"), std::string::npos);
  EXPECT_EQ(after.find("[Software\\\\Classes\\\\Wow6432Node\\\\AppId\\\\"), std::string::npos);
  // Wine finds both values at the targets, and keeps them when it saves the hive.
  wine_reg("add 'HKLM\\Software\\LayerProbe' /v Saved /d yes /f");
  const std::string saved = read_text(hive("system.reg"));
  EXPECT_NE(saved.find("[Software\\\\LayerProbe] "), std::string::npos);
  for (const auto& c : cases) {
    std::string output = wine_reg(std::string("query '") + c.target + "' /v LinkProbe");
    EXPECT_NE(output.find("through a link"), std::string::npos) << c.target << "\n" << output;
  }
}

}  // namespace
