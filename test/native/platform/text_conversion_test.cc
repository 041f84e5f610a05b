// UTF-8 <-> UTF-16 conversion through MultiByteToWideChar and WideCharToMultiByte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/text_conversion.h"
#include "win32_api.h"

namespace {

// One case: a label streamed into failure messages, plus a UTF-8 and a UTF-16 text expected to
// convert into each other in the direction or directions its table is used for.
struct Conversion {
  const char* what;
  std::string utf8;
  std::u16string utf16;
};

// Pairs that convert to each other exactly.
const std::vector<Conversion> kExact = {
    {"ascii", "registry", u"registry"},
    {"two and three bytes", "\xc3\xa9\xe2\x82\xac", u"\u00e9\u20ac"},
    {"four bytes", "\xf0\x9f\x98\x80!", u"\U0001F600!"},
    {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"largest code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
};

// Converts in two calls: the first, with a null buffer and size 0, only measures the UTF-16 units
// needed; the second fills a string presized to that count. Passing the explicit length rather
// than -1 counts no terminator and lets embedded NULs through. If fewer units were written than
// measured, the leftover '?' fill makes the comparison fail.
std::u16string to_utf16(const std::string& in) {
  int size = MultiByteToWideChar(CP_UTF8, 0, in.data(), int(in.size()), nullptr, 0);
  std::u16string out(size, u'?');
  int written = MultiByteToWideChar(CP_UTF8, 0, in.data(), int(in.size()), out.data(), size);
  EXPECT_EQ(written, size);
  return out;
}

// Same measure-then-fill scheme in the other direction. The default-character arguments stay null
// because a non-null one makes the call fail for CP_UTF8, as the size test below shows.
std::string to_utf8(const std::u16string& in) {
  int size =
      WideCharToMultiByte(CP_UTF8, 0, in.data(), int(in.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size, '?');
  int written = WideCharToMultiByte(CP_UTF8, 0, in.data(), int(in.size()), out.data(), size,
                                    nullptr, nullptr);
  EXPECT_EQ(written, size);
  return out;
}

// Every exact pair must survive both directions, so neither converter may add, drop or substitute
// anything on well-formed text.
TEST(TextConversion, ConvertsBothWays) {
  for (const Conversion& c : kExact) {
    EXPECT_EQ(to_utf16(c.utf8), c.utf16) << c.what;
    EXPECT_EQ(to_utf8(c.utf16), c.utf8) << c.what;
  }
}

// The cases show the granularity of replacement: a valid but cut-off lead sequence becomes one
// U+FFFD, even when ASCII follows it. Overlong forms, encoded surrogates and forms past U+10FFFF
// become one U+FFFD per byte.
TEST(TextConversion, IllFormedInputBecomesReplacementCharacters) {
  const std::vector<Conversion> from_utf8 = {
      {"lone continuation", "a\x80z", u"a\ufffdz"},
      {"truncated sequence", "\xe2\x82", u"\ufffd"},
      {"truncated then ascii", "\xf0\x9f\x98z", u"\ufffdz"},
      {"overlong", "\xc0\xaf", u"\ufffd\ufffd"},
      {"overlong three bytes", "\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},
      {"encoded surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
      {"invalid bytes", "\xfe\xff", u"\ufffd\ufffd"},
  };
  for (const Conversion& c : from_utf8) EXPECT_EQ(to_utf16(c.utf8), c.utf16) << c.what;
  // In the UTF-16 to UTF-8 direction, each unpaired surrogate becomes the UTF-8 form of U+FFFD. A
  // reversed pair is two unpaired halves, so it gives two. The literals are split before "b" so
  // that b is not read as part of the preceding hex escape.
  const std::vector<Conversion> from_utf16 = {
      {"lone high surrogate",
       "a\xef\xbf\xbd"
       "b",
       u"a\xd800"
       u"b"},
      {"lone low surrogate", "\xef\xbf\xbd", u"\xdc00"},
      {"reversed pair", "\xef\xbf\xbd\xef\xbf\xbd", u"\xdc00\xd800"},
  };
  for (const Conversion& c : from_utf16) EXPECT_EQ(to_utf8(c.utf16), c.utf8) << c.what;
}

// The module keeps texts in UTF-16 from its arguments to its results: replacing unpaired
// surrogates in place must give what the round trip through UTF-8 it no longer makes gave.
TEST(TextConversion, SurrogateReplacementMatchesRoundTripThroughUtf8) {
  // The texts cover a valid pair, lone halves, a pair with an extra high or low surrogate beside
  // it, and a NUL between a high and a low half, which leaves both unpaired.
  const std::vector<std::u16string> texts = {
      u"plain",
      u"\xd800",
      u"a\xdc00",
      u"\xdc00\xd800",
      u"\U0001F600",
      u"\xd83d\xd83d\xde00",
      u"\xd83d\xde00\xde00",
      std::u16string(u"\xd800\0\xdc00", 3),
  };
  for (const std::u16string& text : texts) {
    std::u16string replaced = text;
    // The replacement works in place over an explicit length, so the embedded NUL case is covered
    // as well.
    registry_addon::replaceUnpairedSurrogates(replaced.data(), replaced.size());
    // The expected value comes from the converters themselves, which ties in-place replacement to
    // their exact output.
    EXPECT_EQ(replaced, to_utf16(to_utf8(text))) << testing::PrintToString(text);
  }
}

TEST(TextConversion, SizesAndFailuresAsWin32) {
  // -1 measures up to and including the terminator.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xc3\xa9t\xc3\xa9", -1, nullptr, 0), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9t\u00e9", -1, nullptr, 0, nullptr, nullptr), 6);
  WCHAR wide[8];
  // With room in the buffer, 'a', 'b' and the terminator are written, and 3 is returned.
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"ab\0", 3));
  // A buffer one unit short fails and writes past nothing.
  char narrow[4] = {'#', '#', '#', '#'};
  // The euro sign needs 3 bytes but only 2 are offered, so the call returns 0. In the next line,
  // "abc" needs 3 units against a buffer of 2.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20ac", 1, narrow, 2, nullptr, nullptr), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, 2), 0);
  // Empty input, bad sizes, other code pages and flags fail.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "", 0, nullptr, 0), 0);
  // -1 is the only negative input length that is accepted.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", -2, nullptr, 0), 0);
  // A negative output size fails even though a buffer is given.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 1, wide, -1), 0);
  // Only CP_UTF8 is accepted as a code page; 1252 fails.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", 1, nullptr, 0), 0);
  // Any nonzero flag fails.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 1, "a", 1, nullptr, 0), 0);
  // A non-null default character fails with CP_UTF8.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, "?", nullptr), 0);
  // A terminator yields one unit.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "", -1, wide, 8), 1);
  EXPECT_EQ(wide[0], u'\0');
}

}  // namespace
