#include "registry/root_prefixes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace registry_addon {
namespace {

struct RootPrefix {
  std::string_view text;  // the long name and its backslash
  std::string_view shortName;
  HKEY root;
  bool classicPrefix;  // one of the three prefixes splitRootPrefix takes
};

// Tested in this order; the long names differ within their first seven characters.
const RootPrefix rootPrefixTable[] = {
    {"HKEY_CURRENT_USER\\", "HKCU", HKEY_CURRENT_USER, true},
    {"HKEY_LOCAL_MACHINE\\", "HKLM", HKEY_LOCAL_MACHINE, true},
    {"HKEY_CLASSES_ROOT\\", "HKCR", HKEY_CLASSES_ROOT, true},
    {"HKEY_USERS\\", "HKU", HKEY_USERS, false},
    {"HKEY_CURRENT_CONFIG\\", "HKCC", HKEY_CURRENT_CONFIG, false},
};

// Folds A-Z to a-z and nothing else: no locale, no case mapping beyond ASCII.
WCHAR foldAsciiCase(WCHAR unit) {
  return (unit >= 'A' && unit <= 'Z') ? static_cast<WCHAR>(unit + ('a' - 'A')) : unit;
}

bool startsWithPrefix(std::basic_string_view<WCHAR> path, std::string_view prefix) {
  if (path.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // A NUL ends the path, and no prefix holds one, so it never matches here.
    if (foldAsciiCase(path[i]) != foldAsciiCase(static_cast<WCHAR>(prefix[i]))) return false;
  }
  return true;
}

// The sub-key path behind `name` when `path` begins with it and a backslash or ends there.
std::optional<WideString> behindRootName(const WideString& path, std::string_view name) {
  if (!startsWithPrefix(path, name)) return std::nullopt;
  if (path.size() == name.size()) return WideString();
  if (path[name.size()] != '\\') return std::nullopt;
  return path.substr(name.size() + 1);
}

// Every path the eight functions read or write starts with a prefix, so it is matched four
// UTF-16 units at a time. A unit ORed with 0x20 equals a lower-case letter only when it is that
// letter in either case; the prefixes' other units ('_', '\\') compare as they are.
struct PrefixWords {
  static constexpr std::size_t kUnitsPerWord = 4;
  std::array<std::uint64_t, 5> lower{}, mask{};  // the words at 0, 4, 8, ... and the last four
  std::size_t count = 0;
};

std::uint64_t wordAt(const WCHAR* units) {
  std::uint64_t word;
  std::memcpy(&word, units, sizeof word);
  return word;
}

PrefixWords prefixWords(std::string_view text) {
  WCHAR lower[32] = {}, mask[32] = {};
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool letter = text[i] >= 'A' && text[i] <= 'Z';
    lower[i] = static_cast<WCHAR>(letter ? text[i] + ('a' - 'A') : text[i]);
    mask[i] = letter ? 0x20 : 0;
  }
  PrefixWords words;
  for (std::size_t at = 0; at < text.size(); at += PrefixWords::kUnitsPerWord) {
    // The last word ends where the prefix does, overlapping the one before it.
    std::size_t from = std::min(at, text.size() - PrefixWords::kUnitsPerWord);
    words.lower[words.count] = wordAt(lower + from);
    words.mask[words.count] = wordAt(mask + from);
    ++words.count;
  }
  return words;
}

bool startsWithWords(std::basic_string_view<WCHAR> path, std::size_t length,
                     const PrefixWords& words) {
  if (path.size() < length) return false;
  for (std::size_t i = 0; i < words.count; ++i) {
    std::size_t from =
        std::min(i * PrefixWords::kUnitsPerWord, length - PrefixWords::kUnitsPerWord);
    if ((wordAt(path.data() + from) | words.mask[i]) != words.lower[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<SplitPath> splitAnyRootPath(const WideString& path) {
  const WideString text = path.substr(0, path.find(WCHAR(0)));
  for (const RootPrefix& prefix : rootPrefixTable) {
    std::string_view longName = prefix.text.substr(0, prefix.text.size() - 1);
    for (std::string_view name : {longName, prefix.shortName}) {
      if (std::optional<WideString> subKey = behindRootName(text, name)) {
        return SplitPath{prefix.root, std::move(*subKey)};
      }
    }
  }
  return std::nullopt;
}

std::optional<RootPrefixMatch> matchRootPrefix(std::basic_string_view<WCHAR> path) {
  struct ClassicPrefix {
    const RootPrefix* prefix;
    PrefixWords words;
  };
  static const std::vector<ClassicPrefix> classic = [] {
    std::vector<ClassicPrefix> prefixes;
    for (const RootPrefix& prefix : rootPrefixTable) {
      if (prefix.classicPrefix) prefixes.push_back({&prefix, prefixWords(prefix.text)});
    }
    return prefixes;
  }();
  for (const ClassicPrefix& entry : classic) {
    if (startsWithWords(path, entry.prefix->text.size(), entry.words))
      return RootPrefixMatch{entry.prefix->root, entry.prefix->text.size()};
  }
  return std::nullopt;
}

std::optional<SplitPath> splitRootPrefix(const WideString& path) {
  const std::size_t end = std::min(path.find(WCHAR(0)), path.size());
  std::optional<RootPrefixMatch> match = matchRootPrefix(path);
  if (!match) return std::nullopt;
  return SplitPath{match->root, path.substr(match->length, end - match->length)};
}

}  // namespace registry_addon
