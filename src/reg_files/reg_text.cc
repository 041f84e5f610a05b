/*
 * Decodes a .reg file's bytes into wide lines on demand and encodes wide text back into either
 * file form. open() picks the encoding from the first bytes and must run before next(), which
 * walks pos_ through the same bytes, counting lines and flagging a UTF-16 tail of one odd byte.
 */
#include "reg_files/reg_text.h"

#include "registry/text_conversion.h"

namespace registry_addon {
namespace {

constexpr std::string_view kUtf16Mark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool startsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

void dropCarriageReturn(WideString& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

bool RegLineReader::open(std::string_view bytes, std::string& problem) {
  if (startsWith(bytes, kUtf16Mark)) {
    utf16_ = true;
    pos_ = kUtf16Mark.size();
  } else if (startsWith(bytes, kUtf16BigEndianMark)) {
    problem = "UTF-16 big-endian text; .reg files are UTF-16LE or UTF-8";
    return false;
  } else if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0) {
    // ASCII text in UTF-16LE: every second byte is zero.
    problem = "UTF-16 text without its byte order mark (FF FE)";
    return false;
  } else if (startsWith(bytes, kUtf8Mark)) {
    pos_ = kUtf8Mark.size();
  }
  bytes_ = bytes;
  return true;
}

bool RegLineReader::next(WideString& line) {
  // After the last byte, a final LF included, no empty line follows: "a\n" gives one line and then
  // false.
  if (pos_ >= bytes_.size()) return false;
  ++lineNumber_;
  line.clear();
  if (!utf16_) {
    std::size_t end = bytes_.find('\n', pos_);
    if (end == std::string_view::npos) end = bytes_.size();
    line = utf8ToWide(bytes_.substr(pos_, end - pos_));
    // Steps past the LF; at the end of text without one, pos_ passes the size by one, which the
    // check above still stops.
    pos_ = end + 1;
    dropCarriageReturn(line);
    return true;
  }
  while (pos_ + 1 < bytes_.size()) {
    WCHAR unit = static_cast<WCHAR>(static_cast<unsigned char>(bytes_[pos_]) |
                                    (static_cast<unsigned char>(bytes_[pos_ + 1]) << 8));
    pos_ += 2;
    if (unit == '\n') {
      dropCarriageReturn(line);
      return true;
    }
    line.push_back(unit);
  }
  // One byte left over: the line keeps the units read before it, and truncated_ reports the odd
  // byte.
  if (pos_ < bytes_.size()) {
    truncated_ = true;
    pos_ = bytes_.size();
  }
  dropCarriageReturn(line);
  return true;
}

std::string encodeRegText(const WideString& text, RegFormat format) {
  if (format == RegFormat::kRegedit4) return wideToUtf8(text.data(), text.size());
  std::string bytes(kUtf16Mark);
  bytes.reserve(kUtf16Mark.size() + text.size() * 2);
  for (WCHAR unit : text) {
    // Low byte first, so 'A' (0x0041) becomes 41 00.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
  }
  return bytes;
}

}  // namespace registry_addon
