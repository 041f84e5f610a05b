#include "reg_files/reg_writer.h"

#include <cstddef>

#include "registry/text_conversion.h"

namespace registry_addon {
namespace {

// A hex line is broken after the comma that takes it past this column.
constexpr std::size_t kWrapColumn = 76;

void appendAscii(WideString& out, std::string_view text) {
  for (char c : text) out.push_back(static_cast<WCHAR>(c));
}

void appendLineEnd(WideString& out) { appendAscii(out, "\r\n"); }

// Backslashes and double quotes escaped, as inside "..." in a .reg file.
void appendQuoted(WideString& out, const WCHAR* text, std::size_t length) {
  out.push_back('"');
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == '\\' || text[i] == '"') out.push_back('\\');
    out.push_back(text[i]);
  }
  out.push_back('"');
}

bool isHighSurrogate(WCHAR unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(WCHAR unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool wellFormedUtf16(const WCHAR* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (isHighSurrogate(text[i]) && i + 1 < length && isLowSurrogate(text[i + 1])) {
      ++i;
    } else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) {
      return false;
    }
  }
  return true;
}

WideString unitsOf(const std::string& data) {
  WideString units(data.size() / 2, WCHAR(0));
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<WCHAR>(static_cast<unsigned char>(data[2 * i]) |
                                  (static_cast<unsigned char>(data[2 * i + 1]) << 8));
  }
  return units;
}

// REG_SZ data that reads back the same from "text": whole code units ending in the one NUL,
// no line break (which would end the line), and in REGEDIT4 text UTF-8 can carry.
bool writableAsText(const RegValue& value, const WideString& units, RegFormat format) {
  if (value.type != REG_SZ || value.data.size() % 2 != 0 || units.empty()) return false;
  if (units.find(WCHAR(0)) != units.size() - 1) return false;
  for (WCHAR unit : units) {
    if (unit == '\r' || unit == '\n') return false;
  }
  return format == RegFormat::kVersion5 || wellFormedUtf16(units.data(), units.size() - 1);
}

// REGEDIT4 files hold REG_EXPAND_SZ and REG_MULTI_SZ data in the file's own encoding (UTF-8
// here), which readers convert back to UTF-16. Data that cannot be converted back exactly
// stays as its UTF-16 bytes.
std::string regedit4Bytes(const RegValue& value) {
  if ((value.type != REG_EXPAND_SZ && value.type != REG_MULTI_SZ) || value.data.size() % 2 != 0) {
    return value.data;
  }
  WideString units = unitsOf(value.data);
  if (!wellFormedUtf16(units.data(), units.size())) return value.data;
  return wideToUtf8(units.data(), units.size());
}

void appendHexDigits(WideString& out, unsigned long number, int minimumDigits) {
  static const char digits[] = "0123456789abcdef";
  WCHAR buffer[16];
  int count = 0;
  do {
    buffer[count++] = static_cast<WCHAR>(digits[number & 0xF]);
    number >>= 4;
  } while (number != 0 || count < minimumDigits);
  while (count > 0) out.push_back(buffer[--count]);
}

void appendHexData(WideString& out, std::size_t lineStart, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    appendHexDigits(out, static_cast<unsigned char>(bytes[i]), 2);
    if (i + 1 == bytes.size()) break;
    out.push_back(',');
    if (out.size() - lineStart > kWrapColumn) {
      appendAscii(out, "\\\r\n  ");
      lineStart = out.size() - 2;
    }
  }
}

}  // namespace

void appendRegHeader(WideString& out, RegFormat format) {
  appendAscii(out,
              format == RegFormat::kVersion5 ? "Windows Registry Editor Version 5.00" : "REGEDIT4");
  appendLineEnd(out);
  appendLineEnd(out);
}

void appendRegKeyLine(WideString& out, std::string_view rootName, const WideString& subKey) {
  out.push_back('[');
  appendAscii(out, rootName);
  if (!subKey.empty()) {
    out.push_back('\\');
    out += subKey;
  }
  out.push_back(']');
  appendLineEnd(out);
}

void appendRegValue(WideString& out, const RegValue& value, RegFormat format) {
  const std::size_t lineStart = out.size();
  if (value.name.empty()) {
    out.push_back('@');
  } else {
    appendQuoted(out, value.name.data(), value.name.size());
  }
  out.push_back('=');
  if (value.type == REG_SZ) {
    WideString units = unitsOf(value.data);
    if (writableAsText(value, units, format)) {
      appendQuoted(out, units.data(), units.size() - 1);
      appendLineEnd(out);
      return;
    }
  }
  if (value.type == REG_DWORD && value.data.size() == 4) {
    unsigned long number = 0;
    for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(value.data[i]);
    appendAscii(out, "dword:");
    appendHexDigits(out, number, 8);
    appendLineEnd(out);
    return;
  }
  if (value.type == REG_BINARY) {
    appendAscii(out, "hex:");
  } else {
    appendAscii(out, "hex(");
    appendHexDigits(out, value.type, 1);
    appendAscii(out, "):");
  }
  appendHexData(out, lineStart, format == RegFormat::kRegedit4 ? regedit4Bytes(value) : value.data);
  appendLineEnd(out);
}

void appendRegKeyEnd(WideString& out) { appendLineEnd(out); }

}  // namespace registry_addon
