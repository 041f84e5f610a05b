/*
 * Folds and compares registry names one UTF-16 unit at a time, by the pairs of case_table.h.
 */
#include "name_case.h"

#include "case_table.h"

namespace registry_unix {

std::u16string fold_name(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = fold_unit(unit);
  return folded;
}

// `b` must be at least as long as `a`; names_equal checks the lengths first. Equal units skip
// folding.
bool same_length_names_equal(std::u16string_view a, std::u16string_view b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && fold_unit(a[i]) != fold_unit(b[i])) return false;
  }
  return true;
}

// Lower case: "ab" sorts before "abc", which it starts.
int compare_names_for_file(std::u16string_view a, std::u16string_view b) {
  size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    char16_t x = lower_case_of(a[i]), y = lower_case_of(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace registry_unix
