// The text of .reg files: the lines of a file's bytes, decoded one at a time, and the bytes of
// a file written in either form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "reg_files/reg_model.h"

namespace registry_addon {

// Reads UTF-16LE (after its byte order mark) or UTF-8 (with or without one) line by line, so a
// file that is not a .reg file fails at its first line without being decoded whole. Lines end
// with LF or CR LF; ill-formed UTF-8 becomes U+FFFD.
class RegLineReader {
 public:
  // False, with the reason in `problem`, when the bytes cannot be text of a .reg file.
  bool open(std::string_view bytes, std::string& problem);
  // The next line without its line end; false after the last line.
  bool next(WideString& line);
  // The number of the line `next` gave last, from 1.
  std::size_t lineNumber() const { return lineNumber_; }
  // True when UTF-16 text ended in half a code unit.
  bool truncated() const { return truncated_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t lineNumber_ = 0;
  bool utf16_ = false;
  bool truncated_ = false;
};

// The file's bytes: UTF-16LE with a byte order mark for kVersion5; UTF-8 without one for
// kRegedit4, so tools that look for "REGEDIT4" at the start still find it.
std::string encodeRegText(const WideString& text, RegFormat format);

}  // namespace registry_addon
