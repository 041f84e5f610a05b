// Registry names compare without regard to case, one UTF-16 code unit at a time, as Wine
// compares them: by the case pairs of case_table.h, whatever the machine's locales.
#pragma once

#include <string>
#include <string_view>

#include "case_table.h"

namespace registry_unix {

// The upper-case form of one code unit; units without a case pair map to themselves. Inline:
// every key path of a loaded hive goes through it.
inline char16_t fold_unit(char16_t unit) {
  // Most names are ASCII, whose only pairs are the 26 letters.
  if (unit < 0x80) return unit >= u'a' && unit <= u'z' ? char16_t(unit - 32) : unit;
  return upper_case_of(unit);
}

// The upper-case form of a whole name, used as a lookup key.
std::u16string fold_name(std::u16string_view name);

// Inline for the length, which tells most names apart.
bool same_length_names_equal(std::u16string_view a, std::u16string_view b);
inline bool names_equal(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && same_length_names_equal(a, b);
}

// The order Wine keeps keys and values in within a hive file: code units compared in lower
// case, a name before any longer name it starts.
int compare_names_for_file(std::u16string_view a, std::u16string_view b);

}  // namespace registry_unix
