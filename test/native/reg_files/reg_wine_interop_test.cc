// .reg files between this code and Wine's reg, on a prefix wineboot made: a file Wine's
// `reg export` wrote imports here as Wine's `reg import` imports it, and a file exported here
// imports in Wine as it imports here. Trees are compared key by key and value by value
// (through exports made here, which keep every type and byte).
#include <filesystem>

#include "../platform/wine_prefix_fixture.h"
#include "reg_files_support.h"

namespace registry_addon {
namespace {

const char kProbeKey[] = "HKEY_CURRENT_USER\\Software\\RegProbe";

// Wine 8's reg import stores hex(1) data as a string of its own making (an odd-size one gets
// NULs added, an unterminated one a terminator); regedit stores the bytes as they are, and so
// does this import, on both targets.
bool rewrittenByWine(const std::string& line) {
  return line.rfind("\"sz odd\"=hex(1):", 0) == 0 ||
         line.rfind("\"sz unterminated\"=hex(1):", 0) == 0;
}

class RegWineInterop : public WinePrefixTest {
 protected:
  // The hives wineboot made, put back as new files (so no cached copy is taken for them),
  // without the tree of `key`.
  void resetHives(const std::string& key) {
    for (const char* name : {"system.reg", "user.reg"}) {
      std::filesystem::copy_file(pristine(name), hive(name) + ".new",
                                 std::filesystem::copy_options::overwrite_existing);
      std::filesystem::rename(hive(name) + ".new", hive(name));
    }
    WideString wide = utf8ToWide(key);
    std::optional<RegKeyPath> path = splitRegKeyPath(wide.data(), wide.size());
    ASSERT_TRUE(path);
    LSTATUS status = RegDeleteTreeW(path->root, path->subKey.c_str());
    ASSERT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << status;
  }

  std::string file(const char* name) { return (std::filesystem::current_path() / name).string(); }

  // The tree of `key` after Wine's reg import of `path`, and after this code's import of it,
  // each on the hives wineboot made with that tree removed.
  void expectSameImports(const std::string& path, const std::string& key) {
    resetHives(key);
    std::string output = wine_reg("import '" + path + "'");
    std::vector<std::string> byWine = exportLines(key);
    resetHives(key);
    ASSERT_EQ(importBytes(read_text(path)), ERROR_SUCCESS);
    std::vector<std::string> byUs = exportLines(key);
    ASSERT_GT(byUs.size(), 25u) << output;
    ASSERT_EQ(byUs.size(), byWine.size()) << output;
    for (std::size_t i = 0; i < byUs.size(); ++i) {
      if (rewrittenByWine(byUs[i])) continue;
      EXPECT_EQ(byUs[i], byWine[i]) << "line " << i + 1 << " " << output;
    }
  }
};

TEST_F(RegWineInterop, WhatWineExportsImportsHereAsInWine) {
  writeProbeTree(u"Software\\RegProbe");
  const std::string exported = file("wine-export.reg");
  wine_reg(std::string("export '") + kProbeKey + "' '" + exported + "' /y");
  ASSERT_TRUE(std::filesystem::exists(exported));
  expectSameImports(exported, kProbeKey);
}

// A tree wineboot made, with neither a symbolic-link key (Wine's export follows a link, its
// import writes through it) nor a volatile key (Wine's import keeps it out of the hive file).
TEST_F(RegWineInterop, AStockTreeWineExportsImportsHereAsInWine) {
  const char key[] =
      "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones";
  const std::string exported = file("wine-stock-export.reg");
  wine_reg(std::string("export '") + key + "' '" + exported + "' /y");
  ASSERT_TRUE(std::filesystem::exists(exported));
  expectSameImports(exported, key);
}

TEST_F(RegWineInterop, WhatWeExportImportsInWineAsHere) {
  writeProbeTree(u"Software\\RegProbe");
  const std::string exported = file("our-export.reg");
  write_text(exported, exportBytes(kProbeKey));
  expectSameImports(exported, kProbeKey);
}

}  // namespace
}  // namespace registry_addon
