'use strict';

// Compares the key functions' answers of the Linux build with those under Wine (keys-probe.js
// lines), allowing only what no hive file can tell the Linux build:
// - a key that Wine changed in the probing session (its time later than the hive files were
//   saved: Wine rewrites some device keys as a session starts, and makes volatile keys such as
//   HKLM\HARDWARE in its running server only): its time, values, value count and reads, and
//   the sub-keys no hive file holds (neither listed by the Linux build nor a key of the files
//   by that path), left out of Wine's listing and count. Any other key's sub-keys must be the
//   same: it changed in no way a file cannot tell, whether it is reached through a link, in
//   the 32-bit view or through HKU\<the user's SID>;
// - a key Wine made in the probing session (its time later than the files were saved) that
//   the Linux build does not find: a volatile key, such as the target of the link
//   Wow6432Node\...\NetworkCards in some prefixes;
// - the key Wine serves as HKEY_PERFORMANCE_TEXT (Perflib\009), which no hive file describes.
// Everything else must be equal: the names and their order, every value's name, type and data,
// the counts, and every other time to the millisecond.
const fs = require('node:fs');
const path = require('node:path');

function comparableLines(linuxText, windowsText, { fileKeys, savedAt }) {
  const known = new Set(fileKeys.map((key) => key.toLowerCase()));
  const pairs = [];
  const linux = linuxText
    .trim()
    .split('\n')
    .map((line) => JSON.parse(line));
  const windows = windowsText
    .trim()
    .split('\n')
    .map((line) => JSON.parse(line));
  for (let i = 0; i < Math.max(linux.length, windows.length); i++) {
    const l = linux[i] && [...linux[i]];
    const w = windows[i] && [...windows[i]];
    const notFound = l && l[2] === null && l[3] === null && l[4] === null;
    if (notFound && w && Array.isArray(w[4]) && w[4][2] > savedAt) continue; // made by Wine
    const changedByWine = l && w && Array.isArray(w[4]) && Array.isArray(l[4]) && w[4][2] > savedAt;
    if (changedByWine && Array.isArray(w[2])) {
      const linuxNames = new Set(Array.isArray(l[2]) ? l[2] : []);
      const inFiles = w[2].filter(
        (name) => linuxNames.has(name) || known.has(`${w[0]}\\${name}`.toLowerCase()),
      );
      w[4] = [w[4][0] - (w[2].length - inFiles.length), ...w[4].slice(1)];
      w[2] = inFiles;
    }
    if (changedByWine) {
      for (const line of [l, w]) {
        line[3] = 'changed by Wine';
        line[4] = [line[4][0], 'changed by Wine', 'changed by Wine'];
        line[5] = 'changed by Wine';
      }
    }
    if (l && w && /\\Perflib\\009$/i.test(w[0])) continue;
    pairs.push([JSON.stringify(l), JSON.stringify(w)]);
  }
  return pairs.filter(([l, w]) => l !== w);
}

// The keys to ask about: the roots, and every key the prefix's hive files hold, under the root
// each file is (HKCU for user.reg, HKU\.Default for userdef.reg).
function keyList(prefix, hiveKeys) {
  const roots = { 'system.reg': 'HKLM', 'user.reg': 'HKCU', 'userdef.reg': 'HKU\\.Default' };
  const fileKeys = ['HKU\\.Default', 'HKU\\S-1-5-21-0-0-0-1000'];
  for (const [hive, root] of Object.entries(roots)) {
    const file = path.join(prefix, hive);
    if (!fs.existsSync(file)) continue;
    for (const key of hiveKeys(fs.readFileSync(file, 'utf8')).keys)
      fileKeys.push(`${root}\\${key}`);
  }
  return { keys: ['HKLM', 'HKCU', 'HKU', ...fileKeys], fileKeys };
}

module.exports = { comparableLines, keyList };
