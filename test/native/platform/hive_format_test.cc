// Parsing and writing Wine's hive text, checked against files Wine wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hive.h"
#include "hive_file.h"
#include "scratch_prefix.h"

using registry_unix::Hive;
using registry_unix::HiveValue;

namespace {

std::string bytes_of(std::u16string text) {
  std::string data;
  for (char16_t unit : text) {
    data.push_back(char(unit & 0xFF));
    data.push_back(char(unit >> 8));
  }
  return data;
}

std::string value_label(const std::u16string& name) {
  return std::string(name.begin(), name.end());
}

const char* const kFixtures[] = {"wine_user.reg", "wine_machine.reg"};

TEST(HiveFormat, RewritesWineFilesByteForByte) {
  for (const char* name : kFixtures) {
    std::string text = fixture_text(name);
    auto hive = Hive::parse(text);
    EXPECT_TRUE(hive->well_formed()) << name;
    EXPECT_EQ(hive->text(), text) << name;
  }
}

TEST(HiveFormat, FormatsEveryValueAsWineWroteIt) {
  // Each value entry Wine wrote, read and written again, gives Wine's text back: escapes,
  // typed forms and the wrapping of long hex data.
  for (const char* name : kFixtures) {
    std::string text = fixture_text(name);
    size_t pos = 0;
    while (pos < text.size()) {
      size_t start = pos;
      if (text[pos] == '"' || text[pos] == '@') {
        HiveValue value;
        ASSERT_TRUE(registry_unix::parse_value(text, pos, value)) << text.substr(start, 80);
        EXPECT_EQ(registry_unix::format_value(value), text.substr(start, pos - start));
      } else {
        pos = text.find('\n', pos) + 1;
      }
    }
  }
}

TEST(HiveFormat, ReadsTheDataOfEachForm) {
  struct Case {
    std::u16string key;  // folded
    std::u16string value;
    DWORD type;
    std::string data;
  };
  const std::string z2 = std::string("\0\0", 2);
  const std::vector<Case> cases = {
      {u"SOFTWARE\\ZTEST", u"", REG_SZ, bytes_of(u"default") + z2},
      {u"SOFTWARE\\ZTEST", u"dw", REG_DWORD, "\x78\x56\x34\x12"},
      {u"SOFTWARE\\ZTEST", u"qw", REG_QWORD, "\xf0\xde\xbc\x9a\x78\x56\x34\x12"},
      {u"SOFTWARE\\ZTEST", u"dwbe", REG_DWORD_BIG_ENDIAN, std::string("\x01\0\0\0", 4)},
      {u"SOFTWARE\\ZTEST", u"emptybin", REG_BINARY, ""},
      {u"SOFTWARE\\ZTEST", u"exp", REG_EXPAND_SZ, bytes_of(u"%PATH%;x") + z2},
      {u"SOFTWARE\\ZTEST", u"multi", REG_MULTI_SZ,
       bytes_of(std::u16string(u"one\0two\0three\0", 14)) + z2},
      {u"SOFTWARE\\ZTEST", u"name\"with\\back", REG_SZ, bytes_of(u"x") + z2},
      {u"SOFTWARE\\ZTEST", u"sz", REG_SZ,
       bytes_of(u"a\"b\\c\ttab \u00e9\u20ac\U0001F600 end") + z2},
      {u"SOFTWARE\\ZIMP", u"ctl", REG_SZ,
       bytes_of(u"\x01\x7f\n\r\t\u00e9a\u00e9g \u00e91\ufeff") + std::string("\x00\xd8", 2) +
           bytes_of(u"A") + z2},
      {u"SOFTWARE\\ZIMP", u"szodd", REG_SZ, std::string("A\0\0\0\0", 5)},
      {u"SOFTWARE\\ZIMP", u"typebig", 0x12345678, "\x01"},
      {u"SOFTWARE\\ZIMP", u"\u00c9", REG_SZ, bytes_of(u"\u00e9") + z2},
      {u"SOFTWARE\\ZIMP2", u"c", REG_SZ,
       bytes_of(std::u16string(u"\x01"
                               u"5\x1f"
                               u"8\0"
                               u"1\b\v\f\a\x1b"
                               u"7\x1b",
                               13)) +
           z2},
      {u"SOFTWARE\\ZIMP2", u"m", REG_MULTI_SZ,
       bytes_of(std::u16string(u"o\0"
                               u"2\0",
                               4)) +
           z2},
      {u"SOFTWARE\\ZIMP\\BR]ACKET[X\\\u00c9 \u00c9", u"a", REG_SZ, bytes_of(u"[x]") + z2},
  };
  auto hive = Hive::parse(fixture_text("wine_user.reg"));
  for (const Case& c : cases) {
    auto* key = hive->find(c.key);
    ASSERT_NE(key, nullptr);
    const HiveValue* value = key->find_value(c.value);
    ASSERT_NE(value, nullptr) << value_label(c.value);
    EXPECT_EQ(value->type, c.type) << value_label(c.value);
    EXPECT_EQ(value->data, c.data) << value_label(c.value);
  }
}

// 2026-12-11 12:00:00 UTC as a FILETIME; its key line stamp is 1796990400.
constexpr unsigned long long kNow = 0x1dd896725cfe000ull;

TEST(HiveFormat, AChangeRewritesOnlyItsKey) {
  std::string before = fixture_text("wine_user.reg");
  auto hive = Hive::parse(before);
  auto* key = hive->find(u"SOFTWARE\\ZIMP2");
  ASSERT_NE(key, nullptr);
  key->set_value({u"n", REG_DWORD, std::string("\x01\0\0\0", 4)}, kNow);
  key->set_value({u"S", REG_SZ, bytes_of(u"new") + std::string(2, '\0')}, kNow);
  const std::string old_block =
      "[Software\\\\ZImp2] 1796992726\n"
      "#time=1dd896c90889c70\n"
      "\"\\\\\\\\\"=\"x\"\n"
      "\"c\"=\"\\0015\\378\\0001\\b\\v\\f\\a\\e7\\e\"\n"
      "\"m\"=str(7):\"o\\0002\\0\"\n"
      "\"s\"=\"a\\\\b\\\"c\\\\\\\\d\"\n"
      "\"v[x]y\"=\"a\"\n";
  // A new value goes in name order; a changed one keeps the case it was written in.
  const std::string new_block =
      "[Software\\\\ZImp2] 1796990400\n"
      "#time=1dd896725cfe000\n"
      "\"\\\\\\\\\"=\"x\"\n"
      "\"c\"=\"\\0015\\378\\0001\\b\\v\\f\\a\\e7\\e\"\n"
      "\"m\"=str(7):\"o\\0002\\0\"\n"
      "\"n\"=dword:00000001\n"
      "\"s\"=\"new\"\n"
      "\"v[x]y\"=\"a\"\n";
  size_t at = before.find(old_block);
  ASSERT_NE(at, std::string::npos);
  std::string expected = before;
  expected.replace(at, old_block.size(), new_block);
  EXPECT_EQ(hive->text(), expected);
}

TEST(HiveFormat, HexDataContinuedOntoABlankLineKeepsItAfterAChange) {
  // The blank line ends the data; once the value after it is deleted, the rewritten key must
  // still hold that line, or its text ends in a dangling backslash and no longer parses.
  const std::string text =
      "WINE REGISTRY Version 2\n\n[K] 1\n#time=1\n\"hex\"=hex:01,\\\n\n"
      "\"next\"=dword:00000001\n\n[L] 1\n";
  auto hive = Hive::parse(text);
  ASSERT_TRUE(hive->well_formed());
  ASSERT_TRUE(hive->find(u"K")->delete_value(u"next", kNow));
  auto rewritten = Hive::parse(hive->text());
  EXPECT_TRUE(rewritten->well_formed()) << hive->text();
  const HiveValue* value = rewritten->find(u"K")->find_value(u"hex");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->data, "\x01");
  EXPECT_NE(rewritten->find(u"L"), nullptr);
}

TEST(HiveFormat, AFileEndingWithoutALineEndTakesNewValuesOnLinesOfTheirOwn) {
  // Whatever the key's last line is, a value added after it starts on a line of its own.
  for (const char* last : {"#time=1", "#class=\"c\"", "\"a\"=dword:00000001", ";; note"}) {
    auto hive = Hive::parse(std::string("WINE REGISTRY Version 2\n\n[K] 1\n#time=1\n") + last);
    ASSERT_TRUE(hive->well_formed()) << last;
    hive->find(u"K")->set_value({u"z", REG_DWORD, std::string("\x02\0\0\0", 4)}, kNow);
    auto rewritten = Hive::parse(hive->text());
    EXPECT_TRUE(rewritten->well_formed()) << hive->text();
    const HiveValue* value = rewritten->find(u"K")->find_value(u"z");
    ASSERT_NE(value, nullptr) << hive->text();
    EXPECT_EQ(value->data, std::string("\x02\0\0\0", 4));
  }
}

TEST(HiveFormat, ARewrittenKeyEndingInABackslashLeavesTheNextKeyALineOfItsOwn) {
  // K's second block ends in an odd line that continues; rewritten as one block before L, that
  // line must not swallow L's key line.
  const std::string text =
      "WINE REGISTRY Version 2\n\n[K] 1\n#time=1\n\"v\"=dword:00000001\n[L] 1\n"
      "\"w\"=dword:00000002\n\n[K] 2\n#odd\\\n\n";
  auto hive = Hive::parse(text);
  ASSERT_TRUE(hive->well_formed());
  ASSERT_TRUE(hive->find(u"K")->delete_value(u"v", kNow));
  auto rewritten = Hive::parse(hive->text());
  EXPECT_TRUE(rewritten->well_formed()) << hive->text();
  ASSERT_NE(rewritten->find(u"L"), nullptr) << hive->text();
  EXPECT_NE(rewritten->find(u"L")->find_value(u"w"), nullptr) << hive->text();
}

TEST(HiveFormat, NewKeysGoWhereWineWritesThem) {
  struct Case {
    std::u16string path;
    std::string written_as;  // the key line's name
    std::string next;        // the key line that follows it
  };
  const std::vector<Case> cases = {
      {u"Software\\A", "Software\\\\A", "[Software\\\\Wine\\\\Debug]"},
      {u"Software\\ZImp\\_u", "Software\\\\ZImp\\\\_u", "[Software\\\\ZImp\\\\ab]"},
      {u"Software\\ZImp\\ab d", "Software\\\\ZImp\\\\ab d", "[Software\\\\ZImp\\\\abc]"},
      {u"SOFTWARE\\zimp\\ZZ\\Deeper", "Software\\\\ZImp\\\\zz\\\\Deeper",
       "[Software\\\\ZImp\\\\\\x00c9a]"},
      {u"Software\\ZImp\\\u00e9aa", "Software\\\\ZImp\\\\\\x00e9aa",
       "[Software\\\\ZImp\\\\\\x00e9b]"},
      {u"Software\\ZTest\\x", "Software\\\\ZTest\\\\x", "[Software\\\\ZTest x]"},
      {u"Software\\ZTest_y", "Software\\\\ZTest_y", ""},
  };
  for (const Case& c : cases) {
    auto hive = Hive::parse(fixture_text("wine_user.reg"));
    hive->obtain(c.path, kNow);
    std::string text = hive->text();
    std::string line = "[" + c.written_as + "] ";
    size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << c.written_as;
    std::string expected_block = "\n" + line + "1796990400\n#time=1dd896725cfe000\n";
    if (c.next.empty()) {
      EXPECT_EQ(text.substr(at - 1), expected_block) << c.written_as;
    } else {
      EXPECT_EQ(text.substr(at - 1, expected_block.size() + 1 + c.next.size()),
                expected_block + "\n" + c.next)
          << c.written_as;
    }
  }
}

// Text Wine reads (checked with `wine reg export` on such a file) and what it makes of it:
// blanks around `=` and inside hex lists, str:"...", CRLF line ends, indented lines, a missing
// final newline, a key block repeated in another case (merged, the last value winning), values
// out of order (listed sorted).
const std::string kOddHeader =
    "WINE REGISTRY Version 2\r\n;; All keys relative to REGISTRY\\\\User\r\n";
const std::string kOddBlocks =
    "\r\n[Software\\\\Odd] 1700000000\r\n#time=1d9000000000000\r\n\"z\"=\"last\"\r\n"
    "\"a\" = \"spaced\"\r\n\"b\"=str:\"strcolon\"\r\n\"c\"=hex:01, 02 ,03\r\n"
    "  \"d\"=\"indented\"\r\n\"e\"=dword: 0000002a\r\n\"dup\"=\"first\"\r\n"
    "\r\n  [Software\\\\Odd\\\\Indented] 1700000000\r\n\"i\"=\"in indented key\"\r\n"
    "\r\n[software\\\\odd] 1700000000\r\n\"dup\"=\"second\"\r\n\"f\"=hex(2):41,00,\\\r\n  "
    "42,00,00,00\r\n"
    "\r\n[Software\\\\Other] 1700000000\r\n\"o\"=\"other\"\r\n"
    "\r\n[Software\\\\Odd] 1700000000\r\n\"dup\"=\"third\"\r\n\"g\"=\"tail\"";

TEST(HiveFormat, ReadsWhatWineReadsAsWineReadsIt) {
  auto hive = Hive::parse(kOddHeader + kOddBlocks);
  EXPECT_TRUE(hive->well_formed());
  auto* odd = hive->find(u"SOFTWARE\\ODD");
  ASSERT_NE(odd, nullptr);
  const std::vector<std::pair<std::u16string, std::string>> expected = {
      {u"a", bytes_of(u"spaced") + std::string(2, '\0')},
      {u"b", bytes_of(u"strcolon") + std::string(2, '\0')},
      {u"c", "\x01\x02\x03"},
      {u"d", bytes_of(u"indented") + std::string(2, '\0')},
      {u"dup", bytes_of(u"third") + std::string(2, '\0')},
      {u"e", std::string("\x2a\0\0\0", 4)},
      {u"f", bytes_of(u"AB") + std::string(2, '\0')},
      {u"g", bytes_of(u"tail") + std::string(2, '\0')},
      {u"z", bytes_of(u"last") + std::string(2, '\0')},
  };
  ASSERT_EQ(odd->value_count(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(odd->value_at(i)->name, expected[i].first) << i;
    EXPECT_EQ(odd->value_at(i)->data, expected[i].second) << value_label(expected[i].first);
  }
  EXPECT_EQ(odd->find_value(u"b")->type, REG_SZ);
  EXPECT_EQ(odd->find_value(u"f")->type, REG_EXPAND_SZ);
  auto* indented = hive->find(u"SOFTWARE\\ODD\\INDENTED");
  ASSERT_NE(indented, nullptr);
  EXPECT_NE(indented->find_value(u"i"), nullptr);
  EXPECT_EQ(hive->sub_key_names(u"SOFTWARE").size(), 2u);
}

TEST(HiveFormat, ARewriteKeepsOtherBlocksAndWritesTheChangedKeyAsWine) {
  auto hive = Hive::parse(kOddHeader + kOddBlocks);
  HiveValue value;
  value.name = u"new";
  value.type = REG_SZ;
  value.data = bytes_of(u"n") + std::string(2, '\0');
  hive->find(u"SOFTWARE\\OTHER")->set_value(value, 0x1d9000000000000ull);
  std::string text = hive->text();
  // Every block but the changed one stays byte for byte, CRLF and the missing final newline
  // included.
  EXPECT_EQ(text.find(kOddBlocks.substr(0, kOddBlocks.find("\r\n[Software\\\\Other]"))),
            kOddHeader.size());
  EXPECT_NE(text.find("\"dup\"=\"third\"\r\n\"g\"=\"tail\""), std::string::npos);
  EXPECT_NE(text.find("[Software\\\\Other] "
                      "1669292798\n#time=1d9000000000000\n\"new\"=\"n\"\n\"o\"=\"other\"\n"),
            std::string::npos);
  // Changing the repeated key writes it once, merged and sorted, with LF line ends.
  hive->find(u"SOFTWARE\\ODD")->set_value(value, 0x1d9000000000000ull);
  text = hive->text();
  EXPECT_NE(
      text.find("\n[Software\\\\Odd] 1669292798\n#time=1d9000000000000\n\"a\"=\"spaced\"\n"
                "\"b\"=\"strcolon\"\n\"c\"=hex:01,02,03\n\"d\"=\"indented\"\n\"dup\"=\"third\"\n"
                "\"e\"=dword:0000002a\n\"f\"=str(2):\"AB\"\n\"g\"=\"tail\"\n\"new\"=\"n\"\n"
                "\"z\"=\"last\"\n"),
      std::string::npos)
      << text;
  EXPECT_EQ(text.find("[software\\\\odd]"), std::string::npos);
  EXPECT_EQ(text.find("\"dup\"=\"first\""), std::string::npos);
  EXPECT_NE(
      text.find("\r\n  [Software\\\\Odd\\\\Indented] 1700000000\r\n\"i\"=\"in indented key\"\r\n"),
      std::string::npos);
  // What was written reads back the same.
  auto again = Hive::parse(text);
  EXPECT_TRUE(again->well_formed());
  EXPECT_EQ(again->find(u"SOFTWARE\\ODD")->value_count(), 10u);
}

TEST(HiveFormat, HivesItDoesNotUnderstandWholeAreNotWritable) {
  const std::string good = "\n[Good] 1\n#time=1\n\"v\"=\"ok\"\n";
  const std::string header =
      "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n";
  // The structure is not understood: no write at all.
  const std::vector<std::string> structures = {
      "WINE REGISTRY Version 1\n" + good,
      header + "stray words\n" + good,
      header + "\n[Unterminated\\]\n" + good,
      header + "\n[Stamp] x1\n" + good,
      header + good + std::string("\x01\xff\0binary\n", 10),
      header + good + "\n[Other] 1\nstray words\n",
  };
  for (const std::string& text : structures) {
    auto hive = Hive::parse(text);
    EXPECT_FALSE(hive->well_formed()) << text;
    auto* key = hive->find(u"GOOD");
    if (text.find("Version 2") != std::string::npos &&
        text.find("[Unterminated") == std::string::npos && text.find("x1") == std::string::npos) {
      ASSERT_NE(key, nullptr) << text;
      EXPECT_NE(key->find_value(u"v"), nullptr) << text;
    }
  }
  // A value of the key Good is not understood: Good is not written, another key is, and Good's
  // blocks stay byte for byte.
  const std::vector<std::string> values = {
      "\"bad\"=zzz\n",
      "\"odd\"=hex:1,abc\n",
      "\"junk\"=hex:01,0g\n",
      "\"open\"=\"no end\n",
      "\"esc\"=\"\\",
      "\"cut\"=hex:01,\\\n",
      "\"dw\"=dword:123456789\n",
      // In a later block of the key, which is read with its first.
      "\n[Other] 1\n\n[good] 2\n\"late\"=zzz\n",
  };
  for (const std::string& tail : values) {
    const std::string text = header + good + tail;
    auto hive = Hive::parse(text);
    EXPECT_TRUE(hive->well_formed()) << text;
    ASSERT_NE(hive->find(u"GOOD"), nullptr) << text;
    EXPECT_NE(hive->find(u"GOOD")->find_value(u"v"), nullptr) << text;
    hive->find(u"GOOD")->set_value({u"w", REG_SZ, std::string("x\0\0", 4)}, 1);
    EXPECT_FALSE(hive->changes_understood()) << text;
    auto other = Hive::parse(text);
    other->obtain(u"Added", 1).set_value({u"w", REG_SZ, std::string("x\0\0", 4)}, 1);
    EXPECT_TRUE(other->changes_understood()) << text;
    std::string written = other->text();
    EXPECT_NE(written.find(good + tail), std::string::npos) << written;
    EXPECT_NE(Hive::parse(written)->find(u"ADDED"), nullptr) << written;
  }
}

TEST(HiveFormat, ChangedKeysBetweenUnchangedBlocksAreWrittenInPlace) {
  // Every other key of 3,000 changes: the unchanged blocks between them are copied from the
  // text as read, in more pieces than one system call takes.
  std::string text = "WINE REGISTRY Version 2\n";
  for (int i = 0; i < 3000; ++i) {
    text += "\n[K\\\\" + std::to_string(10000 + i) + "] 1\n#time=1\n\"v\"=\"a\"\n";
  }
  auto hive = Hive::parse(text);
  for (int i = 0; i < 3000; i += 2) {
    std::u16string path = u"K\\";
    for (char c : std::to_string(10000 + i)) path += char16_t(c);
    hive->find(registry_unix::fold_name(path))
        ->set_value({u"v", REG_SZ, std::string("b\0\0", 4)}, 133500000000000000ull);
  }
  ASSERT_TRUE(hive->changes_understood());
  registry_unix::HiveText pieces;
  hive->text_pieces(pieces);
  ASSERT_GT(pieces.pieces.size(), 2000u);
  ScratchPrefix prefix;
  registry_unix::FileIdentity written;
  registry_unix::FileHold held;
  ASSERT_EQ(registry_unix::replace_file(prefix.user_hive(), pieces.pieces, written, held),
            ERROR_SUCCESS);
  std::string file = read_text(prefix.user_hive());
  EXPECT_EQ(file, hive->text());
  auto again = Hive::parse(file);
  for (int i = 0; i < 3000; ++i) {
    std::u16string path = u"K\\";
    for (char c : std::to_string(10000 + i)) path += char16_t(c);
    auto* key = again->find(registry_unix::fold_name(path));
    ASSERT_NE(key, nullptr) << i;
    EXPECT_EQ(key->find_value(u"v")->data[0], i % 2 ? 'a' : 'b') << i;
  }
  // The unchanged blocks are the bytes read.
  EXPECT_NE(file.find("\n[K\\\\10001] 1\n#time=1\n\"v\"=\"a\"\n"), std::string::npos);
}

TEST(HiveFormat, SurvivesMutatedFiles) {
  // Deterministic damage to a Wine file: bytes flipped, dropped, doubled, the file cut. No
  // input may crash or hang; an input that still reads whole must write back unchanged.
  const std::string original = fixture_text("wine_user.reg");
  unsigned state = 12345;
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
  const char noise[] = "\\\"[]@=,:()\n x0";
  for (int round = 0; round < 3000; ++round) {
    std::string text = original;
    for (int edits = 1 + next() % 4; edits > 0 && !text.empty(); --edits) {
      size_t at = next() % text.size();
      switch (next() % 4) {
        case 0:
          text[at] = noise[next() % (sizeof noise - 1)];
          break;
        case 1:
          text.erase(at, 1 + next() % 8);
          break;
        case 2:
          text.insert(at, text.substr(at, 1 + next() % 40));
          break;
        default:
          text.resize(at);
          break;
      }
    }
    if (text.empty()) continue;
    auto hive = Hive::parse(text);
    bool whole = hive->well_formed();
    for (const auto& path : {u"", u"SOFTWARE\\ZTEST", u"SOFTWARE\\ZIMP", u"SOFTWARE\\ZIMP2"}) {
      if (auto* key = hive->find(path)) {
        for (size_t i = 0; i < key->value_count(); ++i) ASSERT_NE(key->value_at(i), nullptr);
      }
    }
    if (whole) {
      ASSERT_EQ(hive->text(), text) << round;
    }
  }
}

}  // namespace
