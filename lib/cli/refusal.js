'use strict';

// Why the registry refused a write or a delete, when that can be told: a name longer than the
// registry takes, or on Linux a wineserver that holds the prefix or a hive file that is not one.
const fs = require('node:fs');
const path = require('node:path');
const { rootOf } = require('./paths');
const { winePrefix, isWinePrefix } = require('./prefix');
const { wineserverHolds } = require('./wineserver');
const { firstUnreadLine } = require('./hive-lines');

const valueNameLimit = 16383;
// Wine takes key names one unit longer than Windows does.
const keyNameLimit = process.platform === 'win32' ? 255 : 256;
const hiveHeader = 'WINE REGISTRY Version 2';

// The hive file holding the keys of `keyPath` in `prefix`.
function hiveFile(prefix, keyPath) {
  const file = rootOf(keyPath) === 'HKEY_CURRENT_USER\\' ? 'user.reg' : 'system.reg';
  return path.join(prefix, file);
}

// The path of the key `keyPath` names in its hive file.
function keyInHive(keyPath) {
  const root = rootOf(keyPath);
  // Repeated and trailing backslashes name the same key as one and none.
  const rest = keyPath.slice(root.length).split('\\').filter(Boolean).join('\\');
  return root === 'HKEY_CLASSES_ROOT\\' ? `Software\\Classes\\${rest}` : rest;
}

// Why the key `keyName` of the hive file cannot be written, or undefined.
function hiveProblem(file, keyName) {
  let text;
  try {
    text = fs.readFileSync(file, 'latin1');
  } catch (error) {
    return error.code === 'ENOENT' ? undefined : `${file} cannot be read (${error.code})`;
  }
  if (!text.startsWith(hiveHeader))
    return `${file} is not a registry file of Wine (no "${hiveHeader}" line)`;
  try {
    fs.accessSync(path.dirname(file), fs.constants.W_OK);
    if (fs.existsSync(file)) fs.accessSync(file, fs.constants.W_OK);
  } catch {
    return `no permission to write ${file}`;
  }
  const line = firstUnreadLine(text, keyName);
  if (line !== 0) return `${file} does not parse: line ${line} is not one Wine writes or reads`;
  return undefined;
}

// The reason, or undefined when none can be told. `valueName` is left out for a delete.
function refusalReason(keyPath, valueName) {
  if (valueName !== undefined && valueName.length > valueNameLimit) {
    return `value names have at most ${valueNameLimit} characters`;
  }
  if (keyPath.split('\\').some((part) => part.length > keyNameLimit)) {
    return `key names have at most ${keyNameLimit} characters`;
  }
  if (process.platform === 'win32') return undefined;
  const prefix = winePrefix();
  if (!isWinePrefix(prefix)) {
    return `${prefix || '(no home folder)'} is not a Wine prefix (no system.reg); the module creates none`;
  }
  if (wineserverHolds(prefix)) {
    return (
      `a wineserver runs for the prefix ${prefix}; it would overwrite the change when it ` +
      'exits: stop it with "wineserver -k", or wait for it to exit with "wineserver -w"'
    );
  }
  return hiveProblem(hiveFile(prefix, keyPath), keyInHive(keyPath));
}

module.exports = { refusalReason };
