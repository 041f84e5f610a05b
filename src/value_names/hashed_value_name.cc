#include "value_names/hashed_value_name.h"

namespace registry_addon {

std::uint32_t settingNameHash(std::string_view name) {
  std::uint32_t hash = 5381;
  for (char byte : name) {
    if (byte == '\0') break;
    hash *= 33;
    // Bytes above 0x7F count as negative: their sign fills the upper 24 bits.
    hash ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(byte)));
  }
  return hash;
}

HashSuffix::HashSuffix(std::string_view name) {
  // The decimal digits, written from the last; no locale, no sign.
  char digits[10];
  std::size_t count = 0;
  std::uint32_t hash = settingNameHash(name);
  do {
    digits[count++] = static_cast<char>('0' + hash % 10);
    hash /= 10;
  } while (hash != 0);
  text_[length_++] = '_';
  text_[length_++] = 'h';
  while (count > 0) text_[length_++] = digits[--count];
}

std::string hashedValueName(std::string_view name) {
  std::string result(name);
  result += HashSuffix(name).view();
  return result;
}

}  // namespace registry_addon
