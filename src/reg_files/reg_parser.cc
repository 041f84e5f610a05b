/*
 * parseRegFile turns a .reg file's bytes into a RegScript: RegLineReader decodes them into lines,
 * and a Parser reads the header line, then treats each later line as blank or comment, key section
 * or value line. Value lines attach to the last key section, their data decoded into the bytes the
 * registry stores: UTF-16LE strings with a terminator, little-endian dwords, or hex byte lists
 * that may continue over several lines. The first error stops parsing and records a message with
 * the reader's current line number.
 */
#include "reg_files/reg_parser.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "reg_files/reg_roots.h"
#include "reg_files/reg_text.h"
#include "registry/text_conversion.h"

namespace registry_addon {
namespace {

constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRegedit4Header = "REGEDIT4";

bool isSpace(WCHAR unit) { return unit == ' ' || unit == '\t'; }

int hexDigitValue(WCHAR unit) {
  if (unit >= '0' && unit <= '9') return unit - '0';
  if (unit >= 'a' && unit <= 'f') return unit - 'a' + 10;
  if (unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
  return -1;
}

// Shown in messages: the text as UTF-8, cut short when long.
std::string quote(const WCHAR* text, std::size_t length) {
  // Longer text shows its first 40 units followed by an ellipsis inside the quotes.
  constexpr std::size_t kShown = 40;
  std::string shown = wideToUtf8(text, length < kShown ? length : kShown);
  return "'" + shown + (length > kShown ? "...'" : "'");
}

class Parser {
 public:
  Parser(RegLineReader& reader, RegScript& script, RegParseError& error)
      : reader_(reader), script_(script), error_(error) {}

  bool run() {
    if (!reader_.next(line_) || !readHeader()) {
      error_.line = 1;
      error_.message = "not a .reg file: the first line is neither \"" +
                       std::string(kVersion5Header) + "\" nor \"" + std::string(kRegedit4Header) +
                       "\"";
      return false;
    }
    while (reader_.next(line_)) {
      if (!parseLine()) return false;
    }
    // Checked after the last line, since the reader can end with half a UTF-16 code unit left
    // over.
    if (reader_.truncated()) return fail("truncated: the file ends in half a UTF-16 code unit");
    return true;
  }

 private:
  bool fail(std::string message) {
    error_.line = reader_.lineNumber();
    error_.message = std::move(message);
    return false;
  }

  bool readHeader() {
    std::size_t end = line_.size();
    while (end > 0 && isSpace(line_[end - 1])) --end;
    // Trailing blanks after the header are allowed, leading ones are not; the ASCII header is
    // compared unit by unit with the UTF-16 line.
    auto is = [&](std::string_view header) {
      return end == header.size() && std::equal(header.begin(), header.end(), line_.begin());
    };
    if (is(kVersion5Header)) {
      script_.format = RegFormat::kVersion5;
    } else if (is(kRegedit4Header)) {
      script_.format = RegFormat::kRegedit4;
    } else {
      return false;
    }
    return true;
  }

  void skipSpaces() {
    while (pos_ < line_.size() && isSpace(line_[pos_])) ++pos_;
  }

  // Only spaces or a comment remain on the line.
  bool atLineEnd() {
    skipSpaces();
    return pos_ == line_.size() || line_[pos_] == ';';
  }

  bool parseLine() {
    // A NUL anywhere refuses the line before any parsing.
    if (line_.find(WCHAR(0)) != WideString::npos) return fail("a NUL character in the line");
    pos_ = 0;
    // Blank lines and lines whose first non-blank is ';' are skipped.
    if (atLineEnd()) return true;
    if (line_[pos_] == '[') return parseKeyLine();
    if (line_[pos_] == '"' || line_[pos_] == '@') return parseValueLine();
    return fail("not a key line, a value line or a comment: " +
                quote(line_.data() + pos_, line_.size() - pos_));
  }

  bool parseKeyLine() {
    // The last ']' closes the path, so brackets inside key names stay in them:
    // [HKEY_CURRENT_USER\a]b] names a]b.
    std::size_t close = line_.rfind(']');
    if (close == WideString::npos || close < pos_) {
      return fail("key line without its closing bracket ']'");
    }
    std::size_t start = pos_ + 1;
    pos_ = close + 1;
    if (!atLineEnd()) return fail("text after the key line's closing bracket");
    // A '-' right after the opening bracket marks the section as removing its key.
    bool remove = start < close && line_[start] == '-';
    if (remove) ++start;
    std::optional<RegKeyPath> path = splitRegKeyPath(line_.data() + start, close - start);
    if (!path) {
      return fail("unknown root key in " + quote(line_.data() + start, close - start));
    }
    // One trailing backslash is dropped when the path is split; any other empty name is refused.
    const WideString& subKey = path->subKey;
    // Such as [HKEY_CURRENT_USER\a\\b], or a path ending in two backslashes.
    if (!subKey.empty() && (subKey.front() == '\\' || subKey.back() == '\\' ||
                            subKey.find(WideString(2, WCHAR('\\'))) != WideString::npos)) {
      return fail("empty key name in the path " + quote(line_.data() + start, close - start));
    }
    if (remove && subKey.empty()) return fail("a root key cannot be removed");
    // Sections are kept in file order with the line they start on; value lines attach to them
    // later.
    script_.keys.push_back(RegKeyEdit{reader_.lineNumber(), remove, std::move(*path), {}});
    return true;
  }

  // Text up to the closing quote; pos_ starts after the opening one and ends after the closing.
  bool readQuoted(WideString& text, bool valueData) {
    for (; pos_ < line_.size(); ++pos_) {
      WCHAR unit = line_[pos_];
      if (unit == '"') {
        ++pos_;
        return true;
      }
      if (unit == '\\' && pos_ + 1 < line_.size()) {
        unit = line_[++pos_];
        // Only in data do \n and \r become line feed and carriage return; in names they stay n and
        // r.
        if (valueData && unit == 'n') unit = '\n';
        if (valueData && unit == 'r') unit = '\r';
      }
      text.push_back(unit);
    }
    return false;
  }

  bool parseValueLine() {
    // Values belong to the section above them, so one is needed first.
    if (script_.keys.empty()) return fail("a value line before any key line");
    RegValueEdit edit{reader_.lineNumber(), false, {}};
    if (line_[pos_] == '@') {
      ++pos_;
    } else {
      ++pos_;
      if (!readQuoted(edit.value.name, false)) {
        return fail("value name without its closing quote");
      }
    }
    skipSpaces();
    if (pos_ == line_.size() || line_[pos_] != '=') return fail("'=' missing after the value name");
    ++pos_;
    skipSpaces();
    if (!parseData(edit)) return false;
    RegKeyEdit& key = script_.keys.back();
    // Values under a [-KEY] section are checked for syntax and then dropped.
    if (!key.remove) key.values.push_back(std::move(edit));
    return true;
  }

  bool parseData(RegValueEdit& edit) {
    // "name"=- deletes the value; nothing but blanks or a comment may follow.
    if (pos_ < line_.size() && line_[pos_] == '-') {
      ++pos_;
      edit.remove = true;
      return atLineEnd() || fail("text after '-'");
    }
    if (pos_ < line_.size() && line_[pos_] == '"') {
      ++pos_;
      WideString text;
      if (!readQuoted(text, true)) return fail("string without its closing quote");
      if (!atLineEnd()) return fail("text after the string's closing quote");
      edit.value.type = REG_SZ;
      // REG_SZ data keeps a terminating NUL: "ab" becomes the bytes 61 00 62 00 00 00.
      text.push_back(WCHAR(0));
      edit.value.data = bytesOf(text);
      return true;
    }
    // The type is whatever precedes the first colon, matched exactly: "dword :" is an unknown
    // type.
    std::size_t colon = line_.find(':', pos_);
    if (colon == WideString::npos) {
      return fail("value data is none of \"text\", dword:, hex:, hex(N): or -");
    }
    WideString kind = line_.substr(pos_, colon - pos_);
    pos_ = colon + 1;
    if (equalsAscii(kind, "dword")) return parseDword(edit.value);
    std::optional<DWORD> type = hexType(kind);
    if (!type) return fail("unknown value type " + quote(kind.data(), kind.size()));
    edit.value.type = *type;
    return parseHexData(edit.value);
  }

  static bool equalsAscii(const WideString& text, std::string_view ascii) {
    return text.size() == ascii.size() && std::equal(ascii.begin(), ascii.end(), text.begin());
  }

  // "hex" (REG_BINARY) or "hex(N)" with N in hex.
  static std::optional<DWORD> hexType(const WideString& kind) {
    if (equalsAscii(kind, "hex")) return REG_BINARY;
    // "hex(" plus one to eight digits plus ")" is 6 to 13 units, so N always fits a DWORD: hex(7)
    // gives 7, hex(b) gives 11.
    if (kind.size() < 6 || kind.size() > 13 || !equalsAscii(kind.substr(0, 4), "hex(") ||
        kind.back() != ')') {
      return std::nullopt;
    }
    DWORD type = 0;
    for (std::size_t i = 4; i + 1 < kind.size(); ++i) {
      int digit = hexDigitValue(kind[i]);
      if (digit < 0) return std::nullopt;
      type = (type << 4) | static_cast<DWORD>(digit);
    }
    return type;
  }

  bool parseDword(RegValue& value) {
    skipSpaces();
    std::uint32_t number = 0;
    std::size_t digits = 0;
    // Nine or more digits are refused below; dword:2a gives 0x2a.
    for (int digit; pos_ < line_.size() && (digit = hexDigitValue(line_[pos_])) >= 0; ++pos_) {
      number = (number << 4) | static_cast<std::uint32_t>(digit);
      ++digits;
    }
    if (digits == 0 || digits > 8 || !atLineEnd()) {
      return fail("dword: takes 1 to 8 hex digits and nothing else");
    }
    value.type = REG_DWORD;
    // Stored little-endian: 0x0000002a becomes 2a 00 00 00.
    value.data = {char(number & 0xFF), char((number >> 8) & 0xFF), char((number >> 16) & 0xFF),
                  char(number >> 24)};
    return true;
  }

  // Comma-separated bytes of one or two hex digits; a backslash at the end of a line continues
  // the list on the next line that is not a comment.
  bool parseHexData(RegValue& value) {
    std::string& bytes = value.data;
    for (;;) {
      // A blank line, or a comment, ends the data.
      if (atLineEnd()) break;
      // A continuation must be the last thing on its line; the list goes on at the next
      // non-comment line.
      if (line_[pos_] == '\\') {
        ++pos_;
        if (!atLineEnd()) return fail("text after the line-continuing backslash");
        if (!nextDataLine()) return fail("truncated: continued hex data ends with the file");
        continue;
      }
      const std::size_t start = pos_;
      // A byte is one or two digits: "a" gives 0x0a, and "abc" fails after ab since c is neither a
      // comma nor the line's end.
      int high = hexDigitValue(line_[pos_]);
      if (high < 0) return fail("bad hex byte " + quote(line_.data() + start, tokenEnd() - start));
      int byte = high;
      ++pos_;
      if (pos_ < line_.size() && hexDigitValue(line_[pos_]) >= 0) {
        byte = (byte << 4) | hexDigitValue(line_[pos_]);
        ++pos_;
      }
      bytes.push_back(static_cast<char>(byte));
      skipSpaces();
      // A comma before a continuation or at the line's end is optional, so "ab,cd," and "ab,cd"
      // give the same bytes; "ab cd" is refused.
      if (pos_ < line_.size() && line_[pos_] == ',') {
        ++pos_;
        skipSpaces();
      } else if (!atLineEnd() && line_[pos_] != '\\') {
        return fail("bad hex byte " + quote(line_.data() + start, tokenEnd() - start));
      }
    }
    // REGEDIT4 writes these string types as UTF-8 bytes; they are re-encoded as UTF-16LE as the
    // registry stores them.
    if (script_.format == RegFormat::kRegedit4 &&
        (value.type == REG_EXPAND_SZ || value.type == REG_MULTI_SZ)) {
      WideString text = utf8ToWide(bytes);
      bytes = bytesOf(text);
    }
    return true;
  }

  // Where the token at pos_ ends: at a comma, a space or the line's end.
  std::size_t tokenEnd() const {
    std::size_t end = pos_;
    while (end < line_.size() && line_[end] != ',' && !isSpace(line_[end])) ++end;
    return end;
  }

  // The line that continues hex data; false at the end of the file.
  bool nextDataLine() {
    // A blank line counts as the continuation and so ends the data; only comment lines are
    // skipped.
    while (reader_.next(line_)) {
      pos_ = 0;
      skipSpaces();
      if (pos_ < line_.size() && line_[pos_] == ';') continue;
      return true;
    }
    return false;
  }

  // Each UTF-16 unit becomes two bytes, low first: 'A' gives 41 00.
  static std::string bytesOf(const WideString& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (WCHAR unit : text) {
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    }
    return bytes;
  }

  RegLineReader& reader_;
  RegScript& script_;
  RegParseError& error_;
  WideString line_;
  std::size_t pos_ = 0;
};

}  // namespace

bool parseRegFile(std::string_view bytes, RegScript& script, RegParseError& error) {
  RegLineReader reader;
  std::string problem;
  if (!reader.open(bytes, problem)) {
    error.line = 1;
    error.message = problem;
    return false;
  }
  // Cleared only after the reader accepts the bytes, so a reused script keeps none of an earlier
  // file's keys.
  script = RegScript();
  return Parser(reader, script, error).run();
}

}  // namespace registry_addon
