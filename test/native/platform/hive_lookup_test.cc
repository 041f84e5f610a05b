// Finding keys in a loaded hive by folded path: keys with a block, keys that exist only
// because a key below them has one, names that only begin like a key, links, and the same
// answers after the hive changes; each with every path's hash kept whole, and narrowed until
// paths collide, when lookups must tell the paths of one hash apart by their key lines.
#include <gtest/gtest.h>

#include <string>

#include "hive.h"
#include "name_case.h"
#include "path_table.h"

using registry_unix::Hive;
using registry_unix::PathTable;

namespace {

constexpr size_t npos = std::u16string_view::npos;

const char kHive[] =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n\n"
    "[Software\\\\Apple\\\\Deep\\\\Down] 1\n\"v\"=\"1\"\n\n"
    "[Software\\\\App] 1\n\n"
    "[Software\\\\App!] 1\n\n"
    "[SOFTWARE\\\\app] 2\n\"w\"=\"2\"\n\n"
    "[Software\\\\Linked] 1\n#link\n\"SymbolicLinkValue\"=hex(6):5c,00\n\n"
    "[Software\\\\Zed\\\\Leaf] 1\n\n"
    // A key whose own block comes after a key below it.
    "[Software\\\\Apple] 1\n";

std::u16string folded(std::u16string_view path) { return registry_unix::fold_name(path); }

// The bits of each path's hash kept: all, two (four hashes for every path), none.
class HiveLookup : public testing::TestWithParam<std::uint32_t> {
 protected:
  void SetUp() override { PathTable::kept_bits = GetParam(); }
  void TearDown() override { PathTable::kept_bits = ~0u; }
};

INSTANTIATE_TEST_SUITE_P(HashBits, HiveLookup, testing::Values(~0u, 3u, 0u));

TEST_P(HiveLookup, KeysWithBlocksAndKeysAboveThem) {
  auto hive = Hive::parse(kHive);
  struct Case {
    std::u16string_view path;
    bool exists;
    bool has_block;
  };
  const Case cases[] = {
      {u"software\\apple\\deep\\down", true, true},
      {u"SOFTWARE\\Apple\\Deep", true, false},
      {u"Software\\Apple", true, true},
      {u"Software", true, false},
      {u"Software\\App", true, true},
      {u"Software\\App!", true, true},
      {u"Software\\Ap", false, false},
      {u"Software\\Apple\\Dee", false, false},
      {u"Software\\Zed", true, false},
      {u"Software\\Zed\\Leaf\\Below", false, false},
      {u"Soft", false, false},
  };
  for (const Case& c : cases) {
    std::string label(c.path.begin(), c.path.end());
    EXPECT_EQ(hive->exists(folded(c.path)), c.exists) << label;
    EXPECT_EQ(hive->find(folded(c.path)) != nullptr, c.has_block) << label;
  }
  // A block repeating a key in another case is merged into it.
  ASSERT_NE(hive->find(folded(u"Software\\App")), nullptr);
  EXPECT_NE(hive->find(folded(u"Software\\App"))->find_value(u"w"), nullptr);
  EXPECT_EQ(hive->sub_key_names(folded(u"Software")).size(), 5u);
}

TEST_P(HiveLookup, TheFirstLinkOnAPath) {
  auto hive = Hive::parse(kHive);
  const size_t link_end = std::u16string_view(u"Software\\Linked").size();
  struct Case {
    std::u16string_view path;
    bool found;
  };
  const Case cases[] = {
      {u"Software\\Linked\\Below\\More", true},
      {u"Software\\Linked", true},
      {u"Software\\LinkedNot", false},
      {u"Software\\App", false},
  };
  for (const Case& c : cases) {
    std::string label(c.path.begin(), c.path.end());
    size_t end = npos;
    std::u16string target;
    EXPECT_EQ(hive->first_link(folded(c.path), end, target), c.found) << label;
    if (c.found) {
      EXPECT_EQ(end, link_end) << label;
      EXPECT_EQ(target, u"\\") << label;
    }
  }
}

TEST_P(HiveLookup, ChangesAreFoundAtOnce) {
  auto hive = Hive::parse(kHive);
  hive->obtain(u"Software\\New\\Key", 0);
  EXPECT_TRUE(hive->exists(folded(u"Software\\New")));
  EXPECT_NE(hive->find(folded(u"Software\\New\\Key")), nullptr);
  // A key that existed only above another gets a block, spelled as the hive spells it.
  EXPECT_EQ(hive->find(folded(u"Software\\Apple\\Deep")), nullptr);
  registry_unix::HiveKey& deep = hive->obtain(u"SOFTWARE\\APPLE\\DEEP", 0);
  EXPECT_EQ(deep.path(), u"Software\\Apple\\Deep");
  EXPECT_EQ(hive->find(folded(u"software\\apple\\deep")), &deep);
  // Many keys added one by one, the index growing under the table: each found at once.
  std::u16string many = u"Software\\Many\\";
  for (char16_t i = 0; i < 200; ++i) {
    std::u16string path = many + char16_t(u'0' + i % 10) + u"\\" + char16_t(u'A' + i / 10);
    registry_unix::HiveKey& added = hive->obtain(path, 0);
    EXPECT_EQ(hive->find(folded(path)), &added);
    EXPECT_TRUE(hive->exists(folded(path.substr(0, path.rfind(u'\\')))));
  }
  EXPECT_NE(hive->find(folded(u"Software\\Many\\0\\A")), nullptr);
  EXPECT_TRUE(hive->remove_tree(folded(u"Software\\Apple")));
  EXPECT_FALSE(hive->exists(folded(u"Software\\Apple\\Deep")));
  EXPECT_TRUE(hive->exists(folded(u"Software\\App")));
  EXPECT_TRUE(hive->remove_tree(folded(u"Software\\Linked")));
  size_t end = npos;
  std::u16string target;
  EXPECT_FALSE(hive->first_link(folded(u"Software\\Linked\\Below"), end, target));
}

}  // namespace
