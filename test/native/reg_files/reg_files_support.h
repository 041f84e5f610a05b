// Helpers for the tests of .reg export and import: a tree of every value type and odd size,
// written through the Win32 calls, and export and import of whole files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reg_files/reg_export.h"
#include "reg_files/reg_import.h"
#include "reg_files/reg_parser.h"
#include "reg_files/reg_roots.h"
#include "reg_files/reg_text.h"
#include "registry/text_conversion.h"

namespace registry_addon {

inline std::string utf16Bytes(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

inline void setValue(HKEY key, const std::u16string& name, DWORD type, const std::string& data) {
  ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                           DWORD(data.size())),
            ERROR_SUCCESS);
}

// Under `path` (below HKEY_CURRENT_USER): every type, sizes that fit no text form, names that
// need escapes or are not ASCII, the unnamed value, an empty key and nested keys.
inline void writeProbeTree(const std::u16string& path) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const std::string nul(1, '\0');
  setValue(key, u"", REG_SZ, utf16Bytes(std::u16string(u"unnamed") + u'\0'));
  setValue(key, u"sz", REG_SZ, utf16Bytes(std::u16string(u"a \"q\" \\ b") + u'\0'));
  setValue(key, u"sz empty", REG_SZ, utf16Bytes(std::u16string(1, u'\0')));
  setValue(key, u"sz no data", REG_SZ, "");
  setValue(key, u"sz odd", REG_SZ, "a" + nul + "b");
  setValue(key, u"sz unterminated", REG_SZ, utf16Bytes(u"ab"));
  setValue(key, u"sz lone surrogate", REG_SZ, utf16Bytes(std::u16string(u"\xd83d!") + u'\0'));
  setValue(key, u"\u540d \U0001F600 \"=;", REG_SZ, utf16Bytes(std::u16string(u"\u00e9") + u'\0'));
  setValue(key, u"expand", REG_EXPAND_SZ, utf16Bytes(std::u16string(u"%PATH%") + u'\0'));
  setValue(key, u"multi", REG_MULTI_SZ, utf16Bytes(std::u16string(u"a\0b\0\0", 5)));
  setValue(key, u"dword", REG_DWORD, std::string("\x2a\0\0\x80", 4));
  setValue(key, u"dword 3", REG_DWORD, "\x01\x02\x03");
  setValue(key, u"dword be", REG_DWORD_BIG_ENDIAN, std::string("\0\0\0\x2a", 4));
  setValue(key, u"qword", REG_QWORD, std::string("\x01\0\0\0\0\0\0\x80", 8));
  setValue(key, u"qword 5", REG_QWORD, std::string("\x01\0\0\0\0", 5));
  setValue(key, u"binary", REG_BINARY, std::string(300, '\x5a'));
  setValue(key, u"binary empty", REG_BINARY, "");
  setValue(key, u"none", REG_NONE, nul);
  setValue(key, u"type 0x12345", 0x12345, "\x01\x02");
  RegCloseKey(key);
  for (const std::u16string child :
       {u"\\Empty", u"\\Nested\\Deeper\\Deepest", u"\\\u00dcml\u00e4ut [x]"}) {
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (path + child).c_str(), 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (child != u"\\Empty") setValue(key, u"v", REG_DWORD, std::string(4, '\x07'));
    RegCloseKey(key);
  }
}

// The export of `path` as a file's bytes, or "" when it fails.
inline std::string exportBytes(const std::string& path, RegFormat format = RegFormat::kVersion5) {
  WideString wide = utf8ToWide(path);
  std::optional<RegKeyPath> split = splitRegKeyPath(wide.data(), wide.size());
  if (!split) return "";
  WideString text;
  RegFailure failure;
  if (!exportRegTree(*split, KEY_WOW64_64KEY, format, text, failure)) return "";
  return encodeRegText(text, format);
}

// The export's lines as UTF-8, for comparisons that show the lines that differ.
inline std::vector<std::string> exportLines(const std::string& path) {
  std::string bytes = exportBytes(path);
  std::vector<std::string> lines;
  RegLineReader reader;
  std::string problem;
  if (!reader.open(bytes, problem)) return lines;
  for (WideString line; reader.next(line);) lines.push_back(wideToUtf8(line.data(), line.size()));
  return lines;
}

inline LSTATUS importBytes(const std::string& bytes, RegImportSummary* summary = nullptr) {
  RegScript script;
  RegParseError error;
  EXPECT_TRUE(parseRegFile(bytes, script, error)) << error.line << ": " << error.message;
  RegImportSummary ignored;
  RegFailure failure;
  if (applyRegScript(script, KEY_WOW64_64KEY, summary != nullptr ? *summary : ignored, failure)) {
    return ERROR_SUCCESS;
  }
  return failure.status;
}

}  // namespace registry_addon
