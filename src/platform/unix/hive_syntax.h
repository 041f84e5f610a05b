// The text forms of Wine's registry files: escaped names and strings, and value entries
// (`"name"=...` or `@=...`, hex data continued over lines with a trailing backslash).
#pragma once

#include <string>
#include <string_view>

#include "utf_codec.h"
#include "win32_api.h"

namespace registry_unix {

struct HiveValue {
  std::u16string name;  // empty for the key's default value
  DWORD type = REG_NONE;
  std::string data;  // raw bytes
};

// Which delimiters a text escapes: a value's quotes, or a key name's brackets.
enum class Delimiters { kQuoted, kBracketed };

void append_escaped(std::string& out, std::u16string_view text, Delimiters delimiters);

int hex_value(char c);
// The control character a named escape (\\n, \\t, ...) stands for; 0 for other letters.
char16_t named_unescape(char c);

// Decodes escaped text from `text` at `pos` up to the unescaped `end` character, leaving `pos`
// just past it, and gives each UTF-16 code unit to `unit` as it comes: ASCII, the usual case,
// needs no buffer. False when the line ends first.
template <typename Unit>
bool decode_escaped(std::string_view text, size_t& pos, char end, Unit&& unit) {
  // Bytes outside escapes are UTF-8: from the first non-ASCII byte of a run they are decoded
  // together when the run ends.
  size_t deferred = std::string_view::npos;
  auto flush = [&](size_t upto) {
    if (deferred == std::string_view::npos) return;
    for (char16_t c : utf8_to_utf16(text.substr(deferred, upto - deferred))) unit(c);
    deferred = std::string_view::npos;
  };
  while (pos < text.size() && text[pos] != '\n') {
    char c = text[pos];
    if (c == end) {
      flush(pos);
      ++pos;
      return true;
    }
    if (c != '\\') {
      if (static_cast<unsigned char>(c) >= 0x80 && deferred == std::string_view::npos) {
        deferred = pos;
      } else if (deferred == std::string_view::npos) {
        unit(char16_t(c));
      }
      ++pos;
      continue;
    }
    flush(pos);
    if (++pos >= text.size() || text[pos] == '\n') return false;
    char kind = text[pos++];
    if (kind == 'x' && pos < text.size() && hex_value(text[pos]) >= 0) {
      unsigned code = 0;
      for (int digits = 0; digits < 4 && pos < text.size() && hex_value(text[pos]) >= 0; ++digits) {
        code = code * 16 + hex_value(text[pos++]);
      }
      unit(char16_t(code));
    } else if (kind >= '0' && kind <= '7') {
      unsigned code = kind - '0';
      for (int digits = 1; digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7';
           ++digits) {
        code = code * 8 + (text[pos++] - '0');
      }
      unit(char16_t(code));
    } else if (char16_t control = named_unescape(kind)) {
      unit(control);
    } else {
      unit(char16_t(static_cast<unsigned char>(kind)));
    }
  }
  return false;
}

// The same into a string.
bool read_escaped(std::string_view text, size_t& pos, char end, std::u16string& out);

// One value entry in Wine's layout, ending with a newline.
std::string format_value(const HiveValue& value);

// Parses the value entry starting at `pos` (a line start), continuation lines included, as
// Wine reads it: blanks at the line start, around `=`, after `dword:` and around hex bytes;
// `str:"..."` is REG_SZ. Leaves `pos` at the start of the next line.
// False when the entry is not well formed; `pos` then skips the offending line.
bool parse_value(std::string_view text, size_t& pos, HiveValue& value);

// The #time= line of a key, a FILETIME in hex.
std::string format_time_line(unsigned long long file_time);

}  // namespace registry_unix
