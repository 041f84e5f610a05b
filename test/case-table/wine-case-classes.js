'use strict';

// Run by a Windows Node.js under Wine with the Windows build: which BMP code units Wine's
// registry takes for the same name. One value is written per code unit, named by it; a unit
// that names a value already there appends itself to that value's data, so each value ends up
// holding its whole class. Prints the classes of more than one unit, one a line, as hex.
const registry = require('../..');

const key = `HKEY_CURRENT_USER\\Software\\registry-addon-case-classes-${process.pid}`;
const isSurrogate = (unit) => unit >= 0xd800 && unit <= 0xdfff;

for (let unit = 1; unit <= 0xffff; unit++) {
  if (isSurrogate(unit)) continue;
  const name = String.fromCharCode(unit);
  const members = registry.getString(key, name, '');
  registry.setString(key, name, members + name);
}
const [, classes] = registry.getKeyValues(key);
const lines = classes
  .filter((members) => members.length > 1)
  .map((members) => [...members].map((c) => c.charCodeAt(0).toString(16).padStart(4, '0')).join(' '))
  .sort();
process.stdout.write(`${lines.join('\n')}\n`);
