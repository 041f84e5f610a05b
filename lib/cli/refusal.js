'use strict';

// Why the registry refused a write or a delete, when that can be told: a name longer than the
// registry takes, or on Linux a wineserver that holds the prefix or a hive file that is not one.
const fs = require('node:fs');
const path = require('node:path');
const { rootOf } = require('./paths');
const { winePrefix, wineserverHolds } = require('./wineserver');

const valueNameLimit = 16383;
// Wine takes key names one unit longer than Windows does.
const keyNameLimit = process.platform === 'win32' ? 255 : 256;
const hiveHeader = 'WINE REGISTRY Version 2';

// The hive file holding the keys of `keyPath` in `prefix`.
function hiveFile(prefix, keyPath) {
  const file = rootOf(keyPath) === 'HKEY_CURRENT_USER\\' ? 'user.reg' : 'system.reg';
  return path.join(prefix, file);
}

function notAHive(file) {
  let start;
  try {
    start = fs.readFileSync(file, 'latin1').slice(0, hiveHeader.length);
  } catch {
    return false; // missing: the write makes it
  }
  return start !== hiveHeader;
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
  if (wineserverHolds(prefix)) {
    return (
      `a wineserver runs for the prefix ${prefix}; it would overwrite the change when it ` +
      'exits: stop it with "wineserver -k", or wait for it to exit with "wineserver -w"'
    );
  }
  const file = hiveFile(prefix, keyPath);
  if (notAHive(file)) return `${file} is not a registry file of Wine (no "${hiveHeader}" line)`;
  return undefined;
}

module.exports = { refusalReason };
