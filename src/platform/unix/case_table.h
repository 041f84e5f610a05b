// The case pairs of registry names, a table of our own generated from the Unicode Character
// Database (scripts/generate-case-table.js): no locale of the machine is involved.
#pragma once

namespace registry_unix {

// The capital of a code unit that has one it pairs with, else the unit itself.
char16_t upper_case_of(char16_t unit);
// The small letter of a code unit that has one it pairs with, else the unit itself.
char16_t lower_case_of(char16_t unit);

}  // namespace registry_unix
