// Reads a whole .reg file, either form, into a RegScript, or says which line is wrong and why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "reg_files/reg_model.h"

namespace registry_addon {

struct RegParseError {
  std::size_t line = 0;
  std::string message;
};

// Accepts what regedit and Wine's reg accept: blank lines, ';' comments (also after a value or
// key line), spaces around '=', hex data continued over lines ending in a backslash (comment
// lines may sit between them), long and short root names, [-KEY] and "name"=-. Strings take
// \\ and \" escapes, and \n and \r as Wine writes them; any other escaped character stands for
// itself. Value lines under a [-KEY] line are ignored, as regedit does. In REGEDIT4 files,
// hex(2) and hex(7) data is text in the file's encoding and becomes UTF-16.
// False, with `error` set and `script` left unspecified, for anything else.
bool parseRegFile(std::string_view bytes, RegScript& script, RegParseError& error);

}  // namespace registry_addon
