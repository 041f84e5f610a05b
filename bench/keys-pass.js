'use strict';

// One pass of the key functions' benchmark, in whichever Node.js runs it: under Wine with the
// Windows build (and the Windows builds of native-reg and registry-js from PEERS), or on Linux
// with the Linux build over the prefix in WINEPREFIX. Lays out a key of 1,000 values and one of
// 10,000 sub-keys, times listing them round after round (each library in turn, so that a slow
// moment falls on all alike), then times one recursive removal of a tree of 10,000 keys.
// Prints one JSON line: { samples: { case: [ms per call, ...] }, removal: { case: ms } }.
//   node bench/keys-pass.js ROUNDS [PEERS]
const fs = require('node:fs');
const path = require('node:path');
const registry = require('..');

const [rounds, peers] = [Number(process.argv[2] ?? 7), process.argv[3]];
const base = 'Software\\registry-addon-bench';
const valuesKey = `${base}\\values`;
const keysKey = `${base}\\keys`;
const treeKey = `${base}\\tree`;
const valueCount = 1_000;
const keyCount = 10_000;

const valueName = (i) => `value ${String(i).padStart(4, '0')}`;
const treeNames = () => Array.from({ length: keyCount }, (_, i) => `k${i % 100}\\${i}`);

// Under Wine every key is made through the registry; on Linux, 10,000 single writes would each
// rewrite the hive, so the keys are put into the hive file at once.
function layOut() {
  registry.removeKey(`HKCU\\${base}`, { recursive: true });
  if (process.platform === 'linux') {
    const { hiveHeader, keyBlock } = require('../test/fixtures/wine-hive');
    const blocks = [
      keyBlock(
        valuesKey,
        Array.from({ length: valueCount }, (_, i) =>
          i % 2 ? { name: valueName(i), dword: i } : { name: valueName(i), sz: `text ${i}` },
        ),
      ),
      ...Array.from({ length: keyCount }, (_, i) => keyBlock(`${keysKey}\\key ${i}`, [])),
    ];
    fs.writeFileSync(
      path.join(process.env.WINEPREFIX, 'user.reg'),
      hiveHeader('user.reg') + blocks.join(''),
    );
    return;
  }
  for (let i = 0; i < valueCount; i++) {
    if (i % 2) registry.writeValue(`HKCU\\${valuesKey}`, valueName(i), 'REG_DWORD', i);
    else registry.writeValue(`HKCU\\${valuesKey}`, valueName(i), 'REG_SZ', `text ${i}`);
  }
  for (let i = 0; i < keyCount; i++) registry.createKey(`HKCU\\${keysKey}\\key ${i}`);
}

function layOutTree() {
  if (process.platform !== 'linux') {
    for (const name of treeNames()) registry.createKey(`HKCU\\${treeKey}\\${name}`);
    return;
  }
  const { keyBlock } = require('../test/fixtures/wine-hive');
  const hive = path.join(process.env.WINEPREFIX, 'user.reg');
  const blocks = treeNames().map((name) =>
    keyBlock(`${treeKey}\\${name}`, [{ name: 'v', sz: 'x' }]),
  );
  fs.appendFileSync(hive, blocks.join(''));
}

function peerCases() {
  if (!peers) return [];
  const nativeReg = require(path.join(peers, 'node_modules', 'native-reg'));
  const registryJs = require(path.join(peers, 'node_modules', 'registry-js'));
  const { HKCU, Access } = nativeReg;
  const withKey = (sub, use) => {
    const key = nativeReg.openKey(HKCU, sub, Access.READ);
    try {
      return use(key);
    } finally {
      nativeReg.closeKey(key);
    }
  };
  return [
    [
      'native-reg: listValues (openKey, enumValueNames, queryValue each)',
      () =>
        withKey(valuesKey, (key) =>
          nativeReg.enumValueNames(key).map((name) => nativeReg.queryValue(key, name)),
        ),
    ],
    [
      'registry-js: enumerateValues',
      () => registryJs.enumerateValues(registryJs.HKEY.HKEY_CURRENT_USER, valuesKey),
    ],
    [
      'native-reg: listKeys (openKey, enumKeyNames)',
      () => withKey(keysKey, (key) => nativeReg.enumKeyNames(key)),
    ],
    [
      'registry-js: enumerateKeys',
      () => registryJs.enumerateKeys(registryJs.HKEY.HKEY_CURRENT_USER, keysKey),
    ],
  ];
}

function check(cases) {
  for (const [name, run] of cases) {
    const result = run();
    const expected = name.includes('Keys') || name.includes('listKeys') ? keyCount : valueCount;
    if (result.length !== expected)
      throw new Error(`${name} gave ${result.length} items, not ${expected}`);
  }
}

layOut();
const cases = [
  ['registry-addon: listValues', () => registry.listValues(`HKCU\\${valuesKey}`)],
  ['registry-addon: listKeys', () => registry.listKeys(`HKCU\\${keysKey}`)],
  ...peerCases(),
];
check(cases);
const samples = Object.fromEntries(cases.map(([name]) => [name, []]));
for (let round = 0; round < rounds; round++) {
  for (const [name, run] of cases) {
    const start = process.hrtime.bigint();
    run();
    samples[name].push(Number(process.hrtime.bigint() - start) / 1e6);
  }
}

layOutTree();
const start = process.hrtime.bigint();
const removed = registry.removeKey(`HKCU\\${treeKey}`, { recursive: true });
const removal = {
  'registry-addon: removeKey of 10,000 keys, recursive':
    Number(process.hrtime.bigint() - start) / 1e6,
};
if (!removed || registry.listKeys(`HKCU\\${treeKey}`) !== undefined)
  throw new Error('the tree was not removed');
registry.removeKey(`HKCU\\${base}`, { recursive: true });
console.log(JSON.stringify({ samples, removal }));
