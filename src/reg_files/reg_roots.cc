/*
 * Names the five roots .reg files know and splits a wide key path into root and sub-key: the
 * shared prefix table finds the root in any spelling, and the result carries the root's long name
 * for writing.
 */
#include "reg_files/reg_roots.h"

#include "registry/root_prefixes.h"

namespace registry_addon {
namespace {

struct RootName {
  HKEY root;
  std::string_view name;
};

const RootName rootNames[] = {
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
};

}  // namespace

std::string_view regRootName(HKEY root) {
  for (const RootName& entry : rootNames) {
    if (entry.root == root) return entry.name;
  }
  // An empty view for any root not in the table.
  return {};
}

std::optional<RegKeyPath> splitRegKeyPath(const WCHAR* path, std::size_t length) {
  std::optional<SplitPath> split = splitAnyRootPath(WideString(path, length));
  if (!split) return std::nullopt;
  // Only one trailing backslash is removed, so a path ending in two keeps one.
  if (!split->subKey.empty() && split->subKey.back() == '\\') split->subKey.pop_back();
  return RegKeyPath{split->root, regRootName(split->root), std::move(split->subKey)};
}

}  // namespace registry_addon
