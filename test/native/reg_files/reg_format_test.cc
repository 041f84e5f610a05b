// The .reg format alone: what the writer makes of each type and size, what the parser accepts,
// and which files it refuses, with the line and the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "reg_files/reg_parser.h"
#include "reg_files/reg_text.h"
#include "reg_files/reg_writer.h"
#include "registry/text_conversion.h"

namespace registry_addon {
namespace {

// Turns a list of byte values into raw value data, so {0x61, 0, 0x62} is the three-byte, odd-size
// REG_SZ data used below.
std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out.push_back(static_cast<char>(b));
  return out;
}

// UTF-16LE bytes of UTF-8 text, NUL-terminated unless told otherwise.
std::string utf16(const std::string& text, bool terminated = true) {
  // Each UTF-16 unit is split low byte first, so utf16("v") gives 76 00 00 00, and utf16("ab",
  // false) gives 61 00 62 00 with no terminator.
  WideString wide = utf8ToWide(text);
  if (terminated) wide.push_back(0);
  std::string out;
  for (WCHAR unit : wide) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
  return out;
}

// Renders a single value into an empty text buffer and returns it as UTF-8, so an expected line
// can be written as a narrow literal ending in \r\n.
std::string valueLine(const RegValue& value, RegFormat format = RegFormat::kVersion5) {
  WideString text;
  appendRegValue(text, value, format);
  return wideToUtf8(text.data(), text.size());
}

RegValue named(const std::string& name, DWORD type, std::string data) {
  return RegValue{utf8ToWide(name), type, std::move(data)};
}

// One writer expectation: `what` labels a failing case, and `line` is the exact text, including
// its line break.
struct WriterCase {
  const char* what;
  RegValue value;
  const char* line;
};

TEST(RegWriter, EachTypeAndSizeAsRegeditWritesIt) {
  // 23 bytes is one more than fits on the first line after the 12-character `"bin23"=hex:` prefix.
  const std::string ab23(23, '\xab');
  // A string is quoted only when its data is whole UTF-16 ending in one terminator and has no line
  // break. Everything else (no data, odd size, missing terminator, inner NUL, line break) falls
  // back to hex(1). A dword takes the dword: form only at exactly 4 bytes: 2a 00 00 80 is read
  // little-endian as 8000002a. Continuation lines start with two spaces, so 25 entries of "01,"
  // reach column 77 before the break.
  const WriterCase cases[] = {
      {"unnamed value", named("", REG_SZ, utf16("v")), "@=\"v\"\r\n"},
      {"escapes", named("q\"uo\\te", REG_SZ, utf16("a \"b\" \\c")),
       "\"q\\\"uo\\\\te\"=\"a \\\"b\\\" \\\\c\"\r\n"},
      {"empty string", named("e", REG_SZ, utf16("")), "\"e\"=\"\"\r\n"},
      {"non-ASCII", named("\xc3\xa9t\xc3\xa9", REG_SZ, utf16("\xf0\x9f\x98\x80")),
       "\"\xc3\xa9t\xc3\xa9\"=\"\xf0\x9f\x98\x80\"\r\n"},
      {"no data", named("z", REG_SZ, ""), "\"z\"=hex(1):\r\n"},
      {"odd size", named("z", REG_SZ, bytes({0x61, 0, 0x62})), "\"z\"=hex(1):61,00,62\r\n"},
      {"no terminator", named("z", REG_SZ, utf16("ab", false)), "\"z\"=hex(1):61,00,62,00\r\n"},
      {"NUL inside", named("z", REG_SZ, bytes({0x61, 0, 0, 0, 0x62, 0, 0, 0})),
       "\"z\"=hex(1):61,00,00,00,62,00,00,00\r\n"},
      {"line break", named("z", REG_SZ, utf16("a\nb")), "\"z\"=hex(1):61,00,0a,00,62,00,00,00\r\n"},
      {"dword", named("d", REG_DWORD, bytes({0x2a, 0, 0, 0x80})), "\"d\"=dword:8000002a\r\n"},
      {"3-byte dword", named("d", REG_DWORD, bytes({1, 2, 3})), "\"d\"=hex(4):01,02,03\r\n"},
      {"empty dword", named("d", REG_DWORD, ""), "\"d\"=hex(4):\r\n"},
      {"big-endian dword", named("b", REG_DWORD_BIG_ENDIAN, bytes({0, 0, 0, 0x2a})),
       "\"b\"=hex(5):00,00,00,2a\r\n"},
      {"qword", named("q", REG_QWORD, bytes({0x2a, 0, 0, 0, 0, 0, 0, 0})),
       "\"q\"=hex(b):2a,00,00,00,00,00,00,00\r\n"},
      {"expand", named("x", REG_EXPAND_SZ, utf16("%A%")),
       "\"x\"=hex(2):25,00,41,00,25,00,00,00\r\n"},
      {"multi", named("m", REG_MULTI_SZ, bytes({0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0})),
       "\"m\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"},
      {"none", named("n", REG_NONE, ""), "\"n\"=hex(0):\r\n"},
      {"unknown type", named("u", 0x12345, bytes({1, 2})), "\"u\"=hex(12345):01,02\r\n"},
      {"binary", named("b", REG_BINARY, bytes({0xab})), "\"b\"=hex:ab\r\n"},
      // Wrapped after the comma that passes column 76, as Wine's reg export and regedit do.
      {"22 bytes fit one line", named("bin22", REG_BINARY, std::string(22, '\xab')),
       "\"bin22\"=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab\r\n"},
      {"23 bytes wrap", named("bin23", REG_BINARY, ab23),
       "\"bin23\"=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,\\\r\n"
       "  ab\r\n"},
      {"continuation lines take 25 bytes", named("b", REG_BINARY, std::string(50, '\x01')),
       "\"b\"=hex:01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,\\\r\n"
       "  01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,\\\r\n"
       "  01,01\r\n"},
      {"a name past the column wraps after one byte",
       named(std::string(100, 'L'), REG_BINARY, bytes({1, 2, 3})),
       "\"LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"
       "LLLLLLLLLLL\"=hex:01,\\\r\n  02,03\r\n"},
  };
  // Each line is compared whole, so any difference in escaping, type tag or wrapping fails with
  // the case's label.
  for (const WriterCase& c : cases) EXPECT_EQ(valueLine(c.value), c.line) << c.what;
}

// In REGEDIT4 the UTF-16 "é" (e9 00 00 00) becomes UTF-8 c3 a9 plus a single 00 terminator. The
// second value is unit d800 then a terminator: a lone high surrogate.
TEST(RegWriter, Regedit4WritesExpandAndMultiStringsAsUtf8) {
  EXPECT_EQ(valueLine(named("x", REG_EXPAND_SZ, utf16("\xc3\xa9")), RegFormat::kRegedit4),
            "\"x\"=hex(2):c3,a9,00\r\n");
  // An unpaired surrogate has no UTF-8 form: the string goes as its UTF-16 bytes.
  EXPECT_EQ(valueLine(named("s", REG_SZ, bytes({0x00, 0xd8, 0, 0})), RegFormat::kRegedit4),
            "\"s\"=hex(1):00,d8,00,00\r\n");
}

// Each key block ends with a blank line from appendRegKeyEnd, and an empty subkey gives a key line
// with the root name alone.
TEST(RegWriter, FileLayout) {
  WideString text;
  appendRegHeader(text, RegFormat::kVersion5);
  appendRegKeyLine(text, "HKEY_CURRENT_USER", utf8ToWide("Software\\A"));
  appendRegValue(text, named("", REG_SZ, utf16("v")), RegFormat::kVersion5);
  appendRegKeyEnd(text);
  appendRegKeyLine(text, "HKEY_CURRENT_USER", WideString());
  appendRegKeyEnd(text);
  const std::string expected =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n@=\"v\"\r\n"
      "\r\n[HKEY_CURRENT_USER]\r\n\r\n";
  // Version 5 files are the FF FE byte order mark followed by UTF-16LE text. REGEDIT4 text goes
  // out as UTF-8 bytes, with no mark.
  EXPECT_EQ(encodeRegText(text, RegFormat::kVersion5), "\xFF\xFE" + utf16(expected, false));
  EXPECT_EQ(encodeRegText(utf8ToWide("REGEDIT4\r\n\xc3\xa9"), RegFormat::kRegedit4),
            "REGEDIT4\r\n\xc3\xa9");
}

// Every type and odd size, non-ASCII and empty names: written, then read back to the same.
TEST(RegFormat, WrittenValuesReadBackIdentically) {
  // The list is chosen to hit every fallback path of the writer: empty and missing data, odd and
  // short sizes, lone surrogates, over-long dwords and qwords, a type value of 0xffffffff, and a
  // name holding the characters that start comments and key lines.
  std::vector<RegValue> values = {
      named("", REG_SZ, utf16("unnamed")),
      named("sz", REG_SZ, utf16("plain \"quoted\" \\ back")),
      named("sz empty", REG_SZ, utf16("")),
      named("sz none", REG_SZ, ""),
      named("sz odd", REG_SZ, bytes({0x61, 0, 0x62})),
      named("sz unterminated", REG_SZ, utf16("ab", false)),
      named("sz nul inside", REG_SZ, bytes({0x61, 0, 0, 0, 0x62, 0, 0, 0})),
      named("sz line breaks", REG_SZ, utf16("a\r\nb")),
      named("sz lone surrogate", REG_SZ, bytes({0x3d, 0xd8, 0x41, 0, 0, 0})),
      named("\xe5\x90\x8d \xf0\x9f\x98\x80", REG_SZ, utf16("\xe5\x80\xa4 \xf0\x9f\x98\x80")),
      named("expand", REG_EXPAND_SZ, utf16("%PATH%;\xc3\xa9")),
      named("expand odd", REG_EXPAND_SZ, bytes({0x25, 0})),
      named("multi", REG_MULTI_SZ, bytes({0x61, 0, 0, 0, 0xe9, 0, 0, 0, 0, 0})),
      named("multi empty", REG_MULTI_SZ, ""),
      named("dword", REG_DWORD, bytes({0xff, 0xff, 0xff, 0xff})),
      named("dword 3", REG_DWORD, bytes({1, 2, 3})),
      named("dword 5", REG_DWORD, bytes({1, 2, 3, 4, 5})),
      named("dword be", REG_DWORD_BIG_ENDIAN, bytes({1, 2, 3, 4})),
      named("qword", REG_QWORD, bytes({1, 2, 3, 4, 5, 6, 7, 0x80})),
      named("qword 7", REG_QWORD, bytes({1, 2, 3, 4, 5, 6, 7})),
      named("binary empty", REG_BINARY, ""),
      named("binary 1000", REG_BINARY, std::string(1000, '\x5a')),
      named("none", REG_NONE, bytes({0})),
      named("link", REG_LINK, utf16("\\Registry\\Machine\\X", false)),
      named("type 0xffffffff", 0xffffffff, bytes({7})),
      named("name with = and ; and [x]", REG_SZ, utf16("; not a comment")),
  };
  // The same values go through both formats, because REGEDIT4 writes expand and multi strings in
  // UTF-8 and version 5 in UTF-16.
  for (RegFormat format : {RegFormat::kVersion5, RegFormat::kRegedit4}) {
    WideString text;
    appendRegHeader(text, format);
    appendRegKeyLine(text, "HKEY_CURRENT_USER", utf8ToWide("Software\\\xc3\x9c\\[x]"));
    for (const RegValue& value : values) appendRegValue(text, value, format);
    appendRegKeyEnd(text);
    RegScript script;
    RegParseError error;
    ASSERT_TRUE(parseRegFile(encodeRegText(text, format), script, error))
        << error.line << ": " << error.message;
    // The square brackets inside the key name must not end the key line early, so the parser has
    // to yield exactly one key with the full name.
    ASSERT_EQ(script.keys.size(), 1u);
    EXPECT_EQ(script.keys[0].path.subKey, utf8ToWide("Software\\\xc3\x9c\\[x]"));
    const auto& read = script.keys[0].values;
    // Values are compared by index, which relies on the parser keeping the file's order of value
    // lines.
    ASSERT_EQ(read.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string name = wideToUtf8(values[i].name.data(), values[i].name.size());
      // REGEDIT4 carries expand and multi strings as UTF-8, which odd data has no form in.
      if (format == RegFormat::kRegedit4 && name == "expand odd") continue;
      EXPECT_EQ(read[i].value.name, values[i].name) << name;
      EXPECT_EQ(read[i].value.type, values[i].type) << name;
      EXPECT_EQ(read[i].value.data, values[i].data) << name;
    }
  }
}

// On a parse failure this records the error but still returns whatever script was filled, so the
// caller's size assertions are what stop the test.
RegScript parsed(const std::string& file) {
  RegScript script;
  RegParseError error;
  EXPECT_TRUE(parseRegFile(file, script, error)) << error.line << ": " << error.message;
  return script;
}

// The body mixes the loose forms the parser must take: a lowercase abbreviated root with a
// trailing backslash, a comment after the key line, spaces around '=', a comment line and spaced
// bytes inside a continued hex value, a removed value, a removed key whose value lines are
// dropped, and LF-only line endings.
TEST(RegParser, AcceptsWhatRegeditAndWineAccept) {
  const std::string body =
      "\r\n; a comment\r\n[hkcu\\Software\\A\\]  ; trailing comment\r\n"
      "\"s\" = \"x\\ny\\r\\tz\"\r\n"
      "@=dword:1\r\n"
      "\"h\"=hex:01,02,\\\r\n; between continued lines\r\n   03 , 04\r\n"
      "\"gone\"=-\r\n"
      "[-HKEY_LOCAL_MACHINE\\Software\\B]\r\n"
      "\"ignored\"=\"under a removed key\"\r\n"
      "[HKCR\\.txt]\n"
      "\"lf\"=hex(7):61,00,00,00,00,00\n";
  // Plain, UTF-8 with byte order mark, and UTF-16LE with mark must all give the same script, with
  // the mark not counted as a line.
  for (const std::string& file :
       {"Windows Registry Editor Version 5.00\r\n" + body,
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n" + body,
        "\xFF\xFE" + utf16("Windows Registry Editor Version 5.00\r\n" + body, false)}) {
    RegScript script = parsed(file);
    ASSERT_EQ(script.keys.size(), 3u);
    const RegKeyEdit& a = script.keys[0];
    EXPECT_EQ(a.line, 4u);
    EXPECT_EQ(a.path.root, HKEY_CURRENT_USER);
    EXPECT_EQ(a.path.rootName, "HKEY_CURRENT_USER");
    EXPECT_EQ(a.path.subKey, utf8ToWide("Software\\A"));
    ASSERT_EQ(a.values.size(), 4u);
    // The escapes \n and \r become line feed and carriage return, while \t yields a plain "t",
    // giving x LF y CR t z.
    EXPECT_EQ(a.values[0].value.data, utf16("x\ny\rtz"));
    EXPECT_EQ(a.values[1].value.type, REG_DWORD);
    EXPECT_EQ(a.values[1].value.data, bytes({1, 0, 0, 0}));
    EXPECT_EQ(a.values[2].value.data, bytes({1, 2, 3, 4}));
    EXPECT_TRUE(a.values[3].remove);
    EXPECT_TRUE(script.keys[1].remove);
    EXPECT_TRUE(script.keys[1].values.empty());
    EXPECT_EQ(script.keys[2].path.rootName, "HKEY_CLASSES_ROOT");
    EXPECT_EQ(script.keys[2].values[0].value.type, REG_MULTI_SZ);
  }
  // REGEDIT4 hex(2) data c3 a9 00 is read as UTF-8 and stored as UTF-16 "é" with its terminator,
  // and the HKU abbreviation is accepted.
  EXPECT_EQ(parsed("REGEDIT4\r\n[HKU\\.Default]\r\n\"x\"=hex(2):c3,a9,00\r\n")
                .keys[0]
                .values[0]
                .value.data,
            utf16("\xc3\xa9"));
}

// `message` only needs to occur somewhere in the parser's message, not match it whole.
struct MalformedCase {
  const char* what;
  std::string file;
  std::size_t line;
  const char* message;
};

TEST(RegParser, MalformedFilesNameTheirLineAndFault) {
  const std::string v5 = "Windows Registry Editor Version 5.00\r\n\r\n";
  const std::string key = "[HKEY_CURRENT_USER\\Software\\T]\r\n";
  const MalformedCase cases[] = {
      {"empty file", "", 1, "not a .reg file"},
      {"another header", "REGEDIT5\r\n", 1, "not a .reg file"},
      {"truncated string", v5 + key + "\"a\"=\"abc", 4, "string without its closing quote"},
      {"truncated name", v5 + key + "\"a", 4, "value name without its closing quote"},
      {"truncated hex", v5 + key + "\"a\"=hex:01,02,\\\r\n", 4, "truncated"},
      {"truncated UTF-16", "\xFF\xFE" + utf16(v5 + key, false) + "\x22", 4, "half a UTF-16"},
      {"bad hex", v5 + key + "\"a\"=hex:01,0g,03\r\n", 4, "bad hex byte '0g'"},
      {"bad hex on a continued line", v5 + key + "\"a\"=hex:01,\\\r\n  zz\r\n", 5,
       "bad hex byte 'zz'"},
      {"three hex digits", v5 + key + "\"a\"=hex:123\r\n", 4, "bad hex byte"},
      {"long dword", v5 + key + "\"a\"=dword:123456789\r\n", 4, "dword:"},
      {"empty dword", v5 + key + "\"a\"=dword:\r\n", 4, "dword:"},
      {"unknown type", v5 + key + "\"a\"=str(2):\"x\"\r\n", 4, "unknown value type 'str(2)'"},
      {"hex type not hex", v5 + key + "\"a\"=hex(z):00\r\n", 4, "unknown value type 'hex(z)'"},
      {"no data kind", v5 + key + "\"a\"=12\r\n", 4, "none of"},
      {"no '='", v5 + key + "\"a\" \"b\"\r\n", 4, "'=' missing"},
      {"key line without bracket", v5 + "[HKEY_CURRENT_USER\\Software\\T\r\n", 3,
       "without its closing bracket"},
      {"text after bracket", v5 + "[HKCU\\T] x\r\n", 3, "after the key line"},
      {"unknown root", v5 + "[HKEY_NOWHERE\\T]\r\n", 3, "unknown root key in 'HKEY_NOWHERE\\T'"},
      {"empty component", v5 + "[HKCU\\a\\\\b]\r\n", 3, "empty key name"},
      {"empty last component", v5 + "[HKCU\\a\\\\]\r\n", 3, "empty key name"},
      {"root removal", v5 + "[-HKEY_CURRENT_USER]\r\n", 3, "cannot be removed"},
      {"value before any key", v5 + "\"a\"=\"b\"\r\n" + key, 3, "before any key line"},
      {"stray text", v5 + key + "abc\r\n", 4, "not a key line, a value line or a comment"},
      {"NUL in a line", v5 + key + std::string("\"a\"=\"\0\"\r\n", 9), 4, "NUL"},
      {"UTF-16 without byte order mark", utf16(v5, false), 1, "without its byte order mark"},
      {"UTF-16 big-endian", "\xFE\xFF" + std::string("\0W", 2), 1, "big-endian"},
  };
  // Each case must fail, give the expected line, and name the fault.
  for (const MalformedCase& c : cases) {
    RegScript script;
    RegParseError error;
    EXPECT_FALSE(parseRegFile(c.file, script, error)) << c.what;
    EXPECT_EQ(error.line, c.line) << c.what << ": " << error.message;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.what << ": " << error.message;
  }
}

// The fixed seed 16 makes the 100 MiB of random words the same on every run. The size is a
// multiple of 4, so each 4-byte copy stays inside the buffer.
TEST(RegParser, HundredMegabytesOfGarbageFailAtOnce) {
  std::string garbage(100u << 20, '\0');
  std::mt19937 random(16);
  for (std::size_t i = 0; i < garbage.size(); i += 4) {
    std::uint32_t word = random();
    std::memcpy(&garbage[i], &word, 4);
  }
  RegScript script;
  RegParseError error;
  EXPECT_FALSE(parseRegFile(garbage, script, error));
  EXPECT_EQ(error.line, 1u);
  // The same after a valid header: the first line that is neither key, value nor comment.
  std::string text(100u << 20, 'x');
  text.replace(0, 10, "REGEDIT4\r\n");
  for (std::size_t i = 200; i < text.size(); i += 200) text[i] = '\n';
  EXPECT_FALSE(parseRegFile(text, script, error));
  EXPECT_EQ(error.line, 2u);
  // The script reused from the first parse must also be empty after this failure.
  EXPECT_TRUE(script.keys.empty());
}

}  // namespace
}  // namespace registry_addon
