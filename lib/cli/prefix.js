'use strict';

// The Wine prefix the module works on, found as the Linux layer finds it, for the messages
// that name it.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

// $WINEPREFIX, else .wine in the home folder ($HOME, or the password database's when HOME is
// unset or empty); empty when that folder is relative or the root.
function winePrefix() {
  if (process.env.WINEPREFIX) return process.env.WINEPREFIX;
  const home = process.env.HOME || os.userInfo().homedir;
  return home.startsWith('/') && home.replace(/\/+/g, '') !== '' ? `${home}/.wine` : '';
}

// A folder is a Wine prefix when it holds system.reg, named by an absolute path below the root.
function isWinePrefix(prefix) {
  try {
    return (
      path.isAbsolute(prefix) &&
      prefix.replace(/\/+/g, '') !== '' &&
      fs.statSync(path.join(prefix, 'system.reg')).isFile()
    );
  } catch {
    return false;
  }
}

// Where a read looked, for a message about what it did not find: on Linux the prefix (a
// WINEPREFIX that names another folder is the usual cause), nothing on Windows.
function whereLooked() {
  if (process.platform === 'win32') return '';
  const prefix = winePrefix();
  if (prefix === '') return ' (no Wine prefix: no home folder)';
  if (!isWinePrefix(prefix)) return ` (${prefix} is not a Wine prefix: no system.reg)`;
  return ` in the Wine prefix ${prefix}`;
}

module.exports = { winePrefix, isWinePrefix, whereLooked };
