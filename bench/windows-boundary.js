'use strict';

// The Windows figures of `npm run bench:linux-layer`, run in a Windows Node.js under Wine:
// getString next to the bare Win32 read made once per JavaScript call (timed call by call,
// alternately) and to the empty three-string call, getRegistryKeyName next to the same hash in JavaScript. Prints one JSON
// line: each case's ns per call in every round.
const assert = require('node:assert/strict');
const path = require('node:path');
const { roundsPerCall, pairedRounds, jsRegistryKeyName } = require('./measure');
const { subKey, valueName, text, settingName } = require('./bench-key');

const root = path.join(__dirname, '..');
const registry = require(root);
const reference = require(path.join(root, 'build', 'bench', 'win32', 'bench_addon.node'));

const keyPath = `HKEY_CURRENT_USER\\${subKey}`;
const rounds = Number(process.argv[2]);
assert.equal(registry.setString(keyPath, valueName, text), true);
assert.equal(registry.getString(keyPath, valueName, ''), text);
assert.equal(registry.getRegistryKeyName(settingName), jsRegistryKeyName(settingName));
reference.win32Prepare(subKey, valueName);

const registryCalls = 200;
const cheapCalls = 20000;
// Each read is a few round trips to the wineserver, whose cost swings with the machine by
// tens of times: the two reads are timed call by call, side by side.
const reads = pairedRounds(
  { name: 'getString', run: () => registry.getString(keyPath, valueName, '') },
  { name: 'Win32 triple', run: () => reference.win32ReadOnce() },
  registryCalls,
  rounds,
);
const cheap = roundsPerCall(
  [
    {
      name: 'empty call',
      calls: cheapCalls,
      run: () => reference.emptyCall(keyPath, valueName, ''),
    },
    {
      name: 'getRegistryKeyName',
      calls: cheapCalls,
      run: () => registry.getRegistryKeyName(settingName),
    },
    { name: 'JavaScript hash', calls: cheapCalls, run: () => jsRegistryKeyName(settingName) },
  ],
  rounds,
);
const results = { ...reads, ...cheap };
console.log(JSON.stringify(results));
