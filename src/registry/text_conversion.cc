/*
 * Converts between UTF-8 and UTF-16 by asking the platform for the output length, then converting
 * into a buffer of exactly that size; lone surrogates are repaired in place, in UTF-16.
 */
#include "registry/text_conversion.h"

namespace registry_addon {
namespace {

bool isLeadSurrogate(WCHAR unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isTrailSurrogate(WCHAR unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

WideString utf8ToWide(std::string_view text) {
  if (text.empty()) return {};
  const int inputSize = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), inputSize, nullptr, 0);
  // A length of zero or less means the conversion failed, so no second call is made and the result
  // stays empty.
  if (needed <= 0) return {};
  WideString result(static_cast<std::size_t>(needed), WCHAR(0));
  MultiByteToWideChar(CP_UTF8, 0, text.data(), inputSize, result.data(), needed);
  return result;
}

std::string wideToUtf8(const WCHAR* text, std::size_t count) {
  if (count == 0) return {};
  const int inputSize = static_cast<int>(count);
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text, inputSize, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string result(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, inputSize, result.data(), needed, nullptr, nullptr);
  return result;
}

void replaceUnpairedSurrogates(WCHAR* text, std::size_t count) {
  // Most texts hold no surrogate at all: found in a plain pass, they need no other.
  std::size_t first = 0;
  while (first < count && (text[first] & 0xF800) != 0xD800) ++first;
  for (std::size_t i = first; i < count; ++i) {
    // A valid pair is stepped over whole, so its trail is never seen alone; a lead at the end or
    // before a non-trail unit is replaced by the next branch.
    if (isLeadSurrogate(text[i]) && i + 1 < count && isTrailSurrogate(text[i + 1])) {
      ++i;
    } else if (isLeadSurrogate(text[i]) || isTrailSurrogate(text[i])) {
      text[i] = 0xFFFD;
    }
  }
}

}  // namespace registry_addon
