'use strict';

// The root prefixes that the module recognises, compared without regard to the case of ASCII
// letters only, as the module compares them.
const rootPrefixes = ['HKEY_CURRENT_USER\\', 'HKEY_LOCAL_MACHINE\\', 'HKEY_CLASSES_ROOT\\'];

const asciiLower = (text) => text.replace(/[A-Z]/g, (letter) => letter.toLowerCase());

// The root prefix `path` begins with, as written in rootPrefixes, or undefined.
function rootOf(path) {
  const start = asciiLower(path);
  return rootPrefixes.find((prefix) => start.startsWith(asciiLower(prefix)));
}

const hasRootPrefix = (path) => rootOf(path) !== undefined;

// getKeyValues lists a path without a prefix under HKEY_CURRENT_USER only; reading each listed
// value through the same root keeps the readers from finding another root's value instead.
function listedRoot(path) {
  return hasRootPrefix(path) ? path : `HKEY_CURRENT_USER\\${path}`;
}

// The keys a reader tries for `path`: the path itself when it has a prefix, else the path under
// each of the first `roots` roots, in the order the readers try them.
function searchedPaths(path, roots) {
  if (hasRootPrefix(path)) return [path];
  return rootPrefixes.slice(0, roots).map((prefix) => `${prefix}${path}`);
}

module.exports = { rootOf, hasRootPrefix, listedRoot, searchedPaths };
