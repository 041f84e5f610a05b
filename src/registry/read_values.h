// Reads one value under one root key, with a single query into a fixed buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "registry/wide_string.h"

namespace registry_addon {

// Size of the buffer a string value is read into; larger values count as absent.
constexpr DWORD kValueDataBufferSize = 4096;
// Code units an expansion of REG_EXPAND_SZ is first given room for (terminator excluded).
constexpr DWORD kExpansionBufferLength = 2047;

// A string value as read: the text lies in the caller's frame, in `data`, unless it is an
// expansion, which needs room of its own.
struct StringValue {
  WCHAR data[kValueDataBufferSize / sizeof(WCHAR)];
  WideString expanded;
  WCHAR* text = nullptr;  // into `data` or `expanded`
  std::size_t length = 0;
};

// A REG_SZ, REG_MULTI_SZ (NUL separators kept, the final NUL dropped) or REG_EXPAND_SZ
// (expanded) value. On true `value` holds the text; on false it means nothing.
bool readStringValue(HKEY root, const WCHAR* subKey, const WCHAR* valueName, StringValue& value);

// A REG_DWORD or REG_BINARY value of exactly 4 bytes, little-endian. On false `result` means
// nothing.
bool readDwordValue(HKEY root, const WCHAR* subKey, const WCHAR* valueName, std::uint32_t& result);

}  // namespace registry_addon
