/*
 * exportRegTree writes the file header and hands the key to a TreeWriter, which walks the tree
 * depth first: it opens each key with KEY_READ in the chosen view, writes its key line and values,
 * ends the section, then lists every sub-key name before recursing into each. The first call that
 * fails stops the walk and is recorded in RegFailure with the key's .reg spelling, and text keeps
 * what was written up to then.
 */
#include "reg_files/reg_export.h"

#include <algorithm>
#include <vector>

#include "reg_files/reg_writer.h"
#include "registry/open_key.h"

namespace registry_addon {
namespace {

// Key names are at most 255 code units, value names 16,383.
constexpr DWORD kKeyNameBufferLength = 256;
// Room for the longest value name plus its terminator, used once a value outgrows the measured
// buffers.
constexpr std::size_t kValueNameBufferLength = 16384;

class TreeWriter {
 public:
  TreeWriter(const RegKeyPath& top, REGSAM view, RegFormat format, WideString& text,
             RegFailure& failure)
      : top_(top), view_(view), format_(format), text_(text), failure_(failure) {}

  bool write(const WideString& subKey) {
    OpenKey key;
    LSTATUS status = key.open(top_.root, subKey.c_str(), KEY_READ | view_);
    if (status != ERROR_SUCCESS) return fail(status, "RegOpenKeyExW", subKey);
    appendRegKeyLine(text_, top_.rootName, subKey);
    if (!writeValues(key.get(), subKey)) return false;
    appendRegKeyEnd(text_);
    std::vector<WideString> names;
    // All names are gathered before any child is opened, so this key's enumeration ends before its
    // sub-keys are read; children are then written in that index order.
    if (!listSubKeys(key.get(), subKey, names)) return false;
    for (const WideString& name : names) {
      // Below the root itself the child's path is just its name, with no leading backslash.
      if (!write(subKey.empty() ? name : subKey + WCHAR('\\') + name)) return false;
    }
    return true;
  }

 private:
  bool fail(LSTATUS status, const char* syscall, const WideString& subKey) {
    failure_.status = status;
    failure_.syscall = syscall;
    failure_.keyPath.assign(top_.rootName.begin(), top_.rootName.end());
    if (!subKey.empty()) failure_.keyPath += WCHAR('\\') + subKey;
    return false;
  }

  bool writeValues(HKEY key, const WideString& subKey) {
    DWORD longestName = 0, largestData = 0;
    LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, &longestName, &largestData, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return fail(status, "RegQueryInfoKeyW", subKey);
    // One unit more than the longest name for the terminator: a longest name of 10 units gives an
    // 11-unit buffer; buffers only grow from key to key.
    if (name_.size() <= longestName) name_.resize(longestName + 1);
    if (data_.size() < largestData) data_.resize(largestData);
    for (DWORD index = 0;;) {
      DWORD nameLength = static_cast<DWORD>(name_.size());
      DWORD dataSize = static_cast<DWORD>(data_.size());
      value_.type = REG_NONE;
      status = RegEnumValueW(key, index, name_.data(), &nameLength, nullptr, &value_.type,
                             data_.data(), &dataSize);
      if (status == ERROR_NO_MORE_ITEMS) return true;
      if (status == ERROR_MORE_DATA) {
        // The value grew since the key was measured: room for the longest name and more data.
        name_.resize(kValueNameBufferLength);
        // Data room becomes at least the size the call reported, else doubles plus one: 40 bytes
        // with 100 reported grows to 100, with 30 reported to 81.
        data_.resize(std::max<std::size_t>(dataSize, data_.size() * 2 + 1));
        // Retried at the same index, since index advances only after a value is written.
        continue;
      }
      if (status != ERROR_SUCCESS) return fail(status, "RegEnumValueW", subKey);
      value_.name.assign(name_.data(), nameLength);
      value_.data.assign(reinterpret_cast<const char*>(data_.data()), dataSize);
      appendRegValue(text_, value_, format_);
      ++index;
    }
  }

  bool listSubKeys(HKEY key, const WideString& subKey, std::vector<WideString>& names) {
    WCHAR name[kKeyNameBufferLength];
    for (DWORD index = 0;; ++index) {
      DWORD length = kKeyNameBufferLength;
      LSTATUS status = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
      if (status == ERROR_NO_MORE_ITEMS) return true;
      if (status != ERROR_SUCCESS) return fail(status, "RegEnumKeyExW", subKey);
      // The returned length excludes the terminator, so the name is copied without it.
      names.emplace_back(name, length);
    }
  }

  const RegKeyPath& top_;
  REGSAM view_;
  RegFormat format_;
  WideString& text_;
  RegFailure& failure_;
  // Buffers reused from value to value.
  WideString name_;
  std::vector<BYTE> data_;
  RegValue value_;
};

}  // namespace

bool exportRegTree(const RegKeyPath& path, REGSAM view, RegFormat format, WideString& text,
                   RegFailure& failure) {
  appendRegHeader(text, format);
  return TreeWriter(path, view, format, text, failure).write(path.subKey);
}

}  // namespace registry_addon
