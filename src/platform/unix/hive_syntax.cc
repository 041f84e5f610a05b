/*
 * Converts registry values between their in-memory form (name, type, raw bytes) and the text lines
 * of Wine's registry files. format_value picks one of three shapes: a quoted string for string
 * types whose data is whole UTF-16 units ending in NUL, a dword: form for a four-byte REG_DWORD,
 * and hex bytes otherwise, wrapped with backslash continuations. parse_value goes the other way:
 * it reads the name and '=', then read_data dispatches on the data's prefix to the string, dword
 * or hex reader, each advancing the same position in the text. Names and strings share one
 * escaping scheme, written by append_escaped and read by decode_escaped.
 */
#include "hive_syntax.h"

#include <algorithm>
#include <cstdio>

#include "utf_codec.h"

namespace registry_unix {
namespace {

// Hex data is broken after a byte once a line passes this column.
constexpr size_t kHexWrapColumn = 76;

bool is_hex_digit(char16_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Inverse of named_unescape; 0 sends append_escaped on to its octal or hex forms.
char named_escape(char16_t c) {
  switch (c) {
    case 7:
      return 'a';
    case 8:
      return 'b';
    case 9:
      return 't';
    case 10:
      return 'n';
    case 11:
      return 'v';
    case 12:
      return 'f';
    case 13:
      return 'r';
    case 27:
      return 'e';
    default:
      return 0;
  }
}

bool is_string_type(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Wine writes a string type as text only when its data is whole code units ending with a NUL.
bool written_as_text(const HiveValue& value) {
  const std::string& data = value.data;
  return is_string_type(value.type) && data.size() >= 2 && data.size() % 2 == 0 &&
         data[data.size() - 1] == 0 && data[data.size() - 2] == 0;
}

// Needs the even size of at least 2 that written_as_text checks; pairs are little-endian and the
// final NUL unit is dropped, so bytes 41 00 00 00 give size 4/2-1 = 1 unit, u'A'.
std::u16string text_of(const std::string& data) {
  std::u16string text(data.size() / 2 - 1, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = char16_t(static_cast<unsigned char>(data[2 * i]) |
                       static_cast<unsigned char>(data[2 * i + 1]) << 8);
  }
  return text;
}

// Appends the terminating NUL unit, so the result passes written_as_text again.
std::string data_of(const std::u16string& text) {
  std::string data;
  data.reserve(text.size() * 2 + 2);
  for (char16_t unit : text) {
    data.push_back(char(unit & 0xFF));
    data.push_back(char(unit >> 8));
  }
  data.append(2, '\0');
  return data;
}

// `column` is the length of the output line so far; each byte adds 2 and each comma 1. Once a
// comma pushes past 76, the line breaks with a backslash and a two-space indent. No comma or break
// follows the last byte.
void append_hex_data(std::string& out, const std::string& data, size_t column) {
  // Two hex digits plus the terminating NUL.
  char digits[4];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(data[i]));
    out += digits;
    column += 2;
    if (i + 1 == data.size()) break;
    out += ',';
    ++column;
    if (column > kHexWrapColumn) {
      out += "\\\n  ";
      column = 2;
    }
  }
}

size_t line_end(std::string_view text, size_t pos) {
  size_t end = text.find('\n', pos);
  return end == std::string_view::npos ? text.size() : end;
}

bool only_blanks(std::string_view text, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r') return false;
  }
  return true;
}

// substr clamps at the text's end, so a shorter remainder simply fails to match and leaves `pos`
// unmoved.
bool consume(std::string_view text, size_t& pos, std::string_view word) {
  if (text.substr(pos, word.size()) != word) return false;
  pos += word.size();
  return true;
}

// "(N):" after hex or str: the type number in hex.
bool read_type(std::string_view text, size_t& pos, DWORD& type) {
  if (!consume(text, pos, "(")) return false;
  unsigned long long number = 0;
  size_t digits = 0;
  for (; pos < text.size() && hex_value(text[pos]) >= 0; ++pos, ++digits) {
    number = number * 16 + hex_value(text[pos]);
    // Checked after every digit, so a long digit run fails before the number can overflow.
    if (number > 0xFFFFFFFFull) return false;
  }
  if (digits == 0 || !consume(text, pos, "):")) return false;
  type = DWORD(number);
  return true;
}

void skip_blanks(std::string_view text, size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

// Comma-separated bytes, blanks allowed around them, a trailing backslash continuing them on
// the next line.
bool read_hex_data(std::string_view text, size_t& pos, std::string& data) {
  size_t end = line_end(text, pos);
  while (true) {
    skip_blanks(text, pos);
    // A backslash with only blanks after it continues on the next line; on the text's last line
    // there is nothing to continue onto, so it fails.
    if (pos < end && text[pos] == '\\' && only_blanks(text, pos + 1, end)) {
      if (end + 1 >= text.size()) return false;
      pos = end + 1;
      end = line_end(text, pos);
      continue;
    }
    // '\r' ends the line, so CRLF files read like LF files.
    if (pos >= end || text[pos] == '\r') break;
    int high = hex_value(text[pos]);
    if (high < 0) return false;
    int byte = high;
    ++pos;
    // A byte is one or two hex digits: "a," gives 0x0a.
    if (pos < end && hex_value(text[pos]) >= 0) byte = byte * 16 + hex_value(text[pos++]);
    data.push_back(char(byte));
    skip_blanks(text, pos);
    if (pos < end && text[pos] == ',') {
      ++pos;
    } else if (pos < end && text[pos] != '\r' && text[pos] != '\\') {
      return false;
    }
  }
  // Leaves `pos` on the newline; parse_value steps past it.
  if (!only_blanks(text, pos, end)) return false;
  pos = end;
  return true;
}

bool read_dword(std::string_view text, size_t& pos, std::string& data) {
  unsigned long long number = 0;
  size_t digits = 0;
  for (; pos < text.size() && hex_value(text[pos]) >= 0; ++pos, ++digits) {
    number = number * 16 + hex_value(text[pos]);
    // Tested after adding a digit: the ninth digit sees digits == 8 and fails, so at most 8 digits
    // are read. "00000010" gives bytes 10 00 00 00.
    if (digits >= 8) return false;
  }
  if (digits == 0) return false;
  for (int i = 0; i < 4; ++i) data.push_back(char((number >> (8 * i)) & 0xFF));
  return true;
}

bool read_string_data(std::string_view text, size_t& pos, std::string& data) {
  std::u16string content;
  if (!consume(text, pos, "\"") || !read_escaped(text, pos, '"', content)) return false;
  data = data_of(content);
  return true;
}

bool read_data(std::string_view text, size_t& pos, HiveValue& value) {
  if (pos < text.size() && text[pos] == '"') {
    value.type = REG_SZ;
    return read_string_data(text, pos, value.data);
  }
  if (consume(text, pos, "dword:")) {
    value.type = REG_DWORD;
    skip_blanks(text, pos);
    return read_dword(text, pos, value.data);
  }
  // "str:" must be tried before "str", which would otherwise consume its prefix and then expect
  // "(".
  if (consume(text, pos, "str:")) {
    value.type = REG_SZ;
    return read_string_data(text, pos, value.data);
  }
  // The type from "(N):" is kept as given, even when it is not a string type.
  if (consume(text, pos, "str")) {
    return read_type(text, pos, value.type) && read_string_data(text, pos, value.data);
  }
  if (consume(text, pos, "hex")) {
    value.type = REG_BINARY;
    // Plain "hex:" keeps REG_BINARY; "hex(N):" replaces it with N.
    if (!consume(text, pos, ":") && !read_type(text, pos, value.type)) return false;
    return read_hex_data(text, pos, value.data);
  }
  return false;
}

}  // namespace

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char16_t named_unescape(char c) {
  switch (c) {
    case 'a':
      return 7;
    case 'b':
      return 8;
    case 't':
      return 9;
    case 'n':
      return 10;
    case 'v':
      return 11;
    case 'f':
      return 12;
    case 'r':
      return 13;
    case 'e':
      return 27;
    default:
      return 0;
  }
}

// The output is ASCII only: units from 0x80 up are written as \x escapes of the UTF-16 unit, not
// as UTF-8.
void append_escaped(std::string& out, std::u16string_view text, Delimiters delimiters) {
  char escape[12];
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
    bool delimiter = delimiters == Delimiters::kQuoted ? c == '"' : c == '[' || c == ']';
    if (c == '\\' || delimiter) {
      out += '\\';
      out += char(c);
    } else if (char name = named_escape(c)) {
      out += '\\';
      out += name;
    } else if (c < 0x20) {
      // Padded when the next character would read as one more octal digit.
      bool pad = next >= '0' && next <= '7';
      // Unit 1 followed by '5' is written "\0015"; unpadded, "\15" would read back as unit 13.
      std::snprintf(escape, sizeof escape, pad ? "\\%03o" : "\\%o", unsigned(c));
      out += escape;
    } else if (c < 0x80) {
      out += char(c);
    } else {
      // decode_escaped takes up to four hex digits, so 0xe9 before 'a' is written "\x00e9a".
      bool pad = is_hex_digit(next);
      std::snprintf(escape, sizeof escape, pad ? "\\x%04x" : "\\x%x", unsigned(c));
      out += escape;
    }
  }
}

bool read_escaped(std::string_view text, size_t& pos, char end, std::u16string& out) {
  return decode_escaped(text, pos, end, [&out](char16_t unit) { out.push_back(unit); });
}

std::string format_value(const HiveValue& value) {
  std::string out;
  if (value.name.empty()) {
    out += '@';
  } else {
    out += '"';
    append_escaped(out, value.name, Delimiters::kQuoted);
    out += '"';
  }
  out += '=';
  char prefix[24];
  // REG_SZ needs no prefix because bare quotes parse back as REG_SZ; other string types get
  // str(N):.
  if (written_as_text(value)) {
    if (value.type != REG_SZ) {
      std::snprintf(prefix, sizeof prefix, "str(%x):", unsigned(value.type));
      out += prefix;
    }
    out += '"';
    append_escaped(out, text_of(value.data), Delimiters::kQuoted);
    out += '"';
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    unsigned number = 0;
    for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(value.data[i]);
    std::snprintf(prefix, sizeof prefix, "dword:%08x", number);
    out += prefix;
  } else {
    if (value.type == REG_BINARY) {
      out += "hex:";
    } else {
      std::snprintf(prefix, sizeof prefix, "hex(%x):", unsigned(value.type));
      out += prefix;
    }
    // Escaping turns newlines into \n, so the name adds none; the rfind still gives the current
    // line's length as the starting column for wrapping.
    size_t line_start = out.rfind('\n');
    append_hex_data(out, value.data,
                    out.size() - (line_start == std::string::npos ? 0 : line_start + 1));
  }
  out += '\n';
  return out;
}

bool parse_value(std::string_view text, size_t& pos, HiveValue& value) {
  // Kept so that a failed entry skips only the line it began on.
  size_t start = pos;
  // Cleared, not replaced: a value parsed again and again keeps its room.
  value.name.clear();
  value.type = REG_NONE;
  value.data.clear();
  bool ok = false;
  skip_blanks(text, pos);
  // Anything other than '@' or a quote leaves `ok` false.
  if (pos >= text.size()) {
    ok = false;
  } else if (text[pos] == '@') {
    ++pos;
    ok = true;
  } else if (text[pos] == '"') {
    ++pos;
    ok = read_escaped(text, pos, '"', value.name);
  }
  if (ok) skip_blanks(text, pos);
  ok = ok && consume(text, pos, "=");
  if (ok) skip_blanks(text, pos);
  ok = ok && read_data(text, pos, value);
  size_t end = line_end(text, pos);
  ok = ok && only_blanks(text, pos, end);
  // A failed hex entry's continuation lines are not skipped; the next call reads them as entries
  // of their own.
  if (!ok) end = line_end(text, start);
  // Steps past the newline; at the text's end `pos` stays at its size.
  pos = end < text.size() ? end + 1 : end;
  return ok;
}

std::string format_time_line(unsigned long long file_time) {
  char line[40];
  // Forty bytes hold "#time=", 16 hex digits, the newline and the NUL.
  std::snprintf(line, sizeof line, "#time=%llx\n", file_time);
  return line;
}

}  // namespace registry_unix
