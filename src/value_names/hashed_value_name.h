// The value names under which named settings are stored: the setting name, "_h" and a 32-bit
// hash of the name in decimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace registry_addon {

// The hash of the bytes of `name` up to its first NUL byte: h = 5381, then for each byte
// h = h * 33 XOR the byte widened with its sign, modulo 2^32.
std::uint32_t settingNameHash(std::string_view name);

// What follows the name: "_h" and the decimal hash, at most 12 characters, held in place.
class HashSuffix {
 public:
  explicit HashSuffix(std::string_view name);
  std::string_view view() const { return {text_, length_}; }

 private:
  char text_[12];
  std::size_t length_ = 0;
};

// All of `name` (NUL bytes included), then its HashSuffix.
std::string hashedValueName(std::string_view name);

}  // namespace registry_addon
