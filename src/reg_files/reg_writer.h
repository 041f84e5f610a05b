// Writes .reg text the way regedit does: the header, "[KEY]" lines, and value lines with
// "text" for plain strings, dword: for 4-byte numbers and hex: / hex(N): for everything else,
// wrapped after column 76 with a backslash and two spaces. Lines end with CR LF.
#pragma once

#include <string_view>

#include "reg_files/reg_model.h"

namespace registry_addon {

void appendRegHeader(WideString& out, RegFormat format);

// "[ROOT\sub\key]" and its line end; the key's values follow.
void appendRegKeyLine(WideString& out, std::string_view rootName, const WideString& subKey);

// One value line (continuation lines included). Data a form cannot write as text or dword is
// written as hex bytes, so reading the line back gives the same type and bytes.
void appendRegValue(WideString& out, const RegValue& value, RegFormat format);

// The blank line after a key's values.
void appendRegKeyEnd(WideString& out);

}  // namespace registry_addon
