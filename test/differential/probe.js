'use strict';

// Asks the module (whichever build this Node.js loads) every question of a call list made by
// run.js and writes the answers, one line per path, to a file. Run the same way by Linux
// Node.js and by Windows Node.js under Wine; run.js compares the two files.
const fs = require('node:fs');
const { getString, getUInt32, getKeyValues } = require('../..');

const [callsFile, outFile] = process.argv.slice(2);
const { paths } = JSON.parse(fs.readFileSync(callsFile, 'utf8'));
const DEFAULT_TEXT = '\u0001default';
const DEFAULT_NUMBER = 0xfeedf00d;

// The other letter case of each code unit that has one (of one unit).
function otherCase(text) {
  let out = '';
  for (const c of text) {
    const upper = c.toUpperCase();
    const swapped = upper !== c ? upper : c.toLowerCase();
    out += swapped.length === c.length ? swapped : c;
  }
  return out;
}

const started = Date.now();
let calls = 0;
const lines = [];
for (const path of paths) {
  const [names, data] = getKeyValues(path);
  const strings = [];
  const numbers = [];
  for (const name of names) {
    strings.push(getString(path, name, DEFAULT_TEXT), getString(path, otherCase(name), DEFAULT_TEXT));
    numbers.push(getUInt32(path, name, DEFAULT_NUMBER));
  }
  calls += 1 + names.length * 3;
  lines.push(JSON.stringify([path, names, data, strings, numbers]));
}
fs.writeFileSync(outFile, `${lines.join('\n')}\n`);
fs.writeFileSync(`${outFile}.stats`, JSON.stringify({ calls, ms: Date.now() - started }));
// The environment REG_EXPAND_SZ values expanded in, for the other build to use the same.
fs.writeFileSync(`${outFile}.env`, JSON.stringify(process.env));
