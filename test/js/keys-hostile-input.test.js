'use strict';

// Hostile arguments to the key functions: every argument against every wrong kind of value,
// U+0000, paths of 100,000 characters, bad options, removal of a root, a tree of 10,000 keys.
// Each call throws a clear error or gives the documented result, and nothing is written.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const registry = require('../..');
const { fixtureKey } = require('../fixtures/registry-fixture');
const { hiveHeader, keyBlock } = require('../fixtures/wine-hive');

const { listKeys, listValues, readValue, keyInfo, createKey, writeValue, removeValue, removeKey } =
  registry;
const keyBase = `HKCU\\${fixtureKey}\\hostile-keys\\${process.pid}`;
const key = `${keyBase}\\main`;
test.after(() => removeKey(keyBase, { recursive: true }));

const wrongKinds = [
  ['undefined', undefined],
  ['null', null],
  ['number', 1],
  ['bigint', 1n],
  ['boolean', true],
  ['symbol', Symbol('s')],
  ['object', {}],
  ['array', ['HKCU']],
  ['function', () => 'HKCU'],
  ['String object', new String('HKCU\\Software')],
  ['Buffer', Buffer.from('HKCU')],
];
const wrongOptions = [
  ['null', null, TypeError],
  ['number', 64, TypeError],
  ['string', 'view', TypeError],
  ['array', [], TypeError],
  ['unknown option', { veiw: 32 }, TypeError],
  ['view as string', { view: '32' }, TypeError],
  ['view 16', { view: 16 }, RangeError],
  ['view NaN', { view: NaN }, RangeError],
];

// Each function with valid arguments, and the positions of its text arguments.
const calls = {
  listKeys: [[key], [0]],
  listValues: [[key], [0]],
  readValue: [
    [key, 'v'],
    [0, 1],
  ],
  keyInfo: [[key], [0]],
  createKey: [[`${key}\\made`], [0]],
  writeValue: [
    [key, 'v', 'REG_SZ', 'x'],
    [0, 1],
  ],
  removeValue: [
    [key, 'v'],
    [0, 1],
  ],
  removeKey: [[`${key}\\made`], [0]],
};

test('a wrong kind of value in each text argument is a TypeError', () => {
  for (const [name, [args, textPositions]] of Object.entries(calls)) {
    for (const position of textPositions) {
      for (const [kind, value] of wrongKinds) {
        const bad = [...args];
        bad[position] = value;
        assert.throws(
          () => registry[name](...bad),
          TypeError,
          `${name} argument ${position}: ${kind}`,
        );
      }
    }
  }
  assert.equal(listKeys(`${key}`), undefined);
});

test('bad options are refused before anything is done', () => {
  for (const [name, [args]] of Object.entries(calls)) {
    for (const [kind, options, error] of wrongOptions) {
      const padded = name === 'writeValue' ? args : [...args, ...Array(2 - args.length).fill('')];
      const withOptions =
        name === 'writeValue' ? [...args, options] : [...padded.slice(0, args.length), options];
      assert.throws(() => registry[name](...withOptions), error, `${name}: ${kind}`);
    }
  }
  assert.throws(() => readValue(key, 'v', { expand: 1 }), TypeError);
  assert.throws(() => removeKey(key, { recursive: 'yes' }), TypeError);
  assert.throws(() => listKeys(key, { recursive: true }), TypeError);
  assert.equal(listKeys(key), undefined);
});

test('U+0000 in a path or value name is refused and touches nothing', () => {
  writeValue(key, 'kept', 'REG_SZ', 'x');
  const nul = [
    () => listKeys(`${key}\0`),
    () => listValues(`${key}\0tail`),
    () => keyInfo(`${key}\0`),
    () => readValue(key, 'kept\0'),
    () => createKey(`${key}\\a\0b`),
    () => writeValue(key, 'kept\0x', 'REG_SZ', 'y'),
    () => writeValue(`${key}\0`, 'kept', 'REG_SZ', 'y'),
    () => removeValue(key, 'kept\0'),
    () => removeKey(`${key}\0`, { recursive: true }),
  ];
  for (const call of nul)
    assert.throws(call, { name: 'TypeError', message: /U\+0000/ }, String(call));
  assert.deepEqual(listValues(key), [{ name: 'kept', type: 'REG_SZ', data: 'x' }]);
  assert.deepEqual(listKeys(key), []);
});

test('paths and names of 100,000 characters: not there, or a RegistryError; nothing written', () => {
  const long = 'k'.repeat(100_000);
  const key = `${keyBase}\\long`;
  createKey(key);
  const shortParts = 'ab\\'.repeat(33_333);
  assert.equal(listKeys(`${key}\\${shortParts}`), undefined);
  assert.equal(readValue(`${key}\\${shortParts}`, 'v'), undefined);
  const tooLong = { name: 'RegistryError', code: 'ERROR_INVALID_PARAMETER', message: /\.\.\./ };
  assert.throws(() => listKeys(`${key}\\${long}`), tooLong);
  assert.throws(() => createKey(`${key}\\${long}`), tooLong);
  assert.throws(() => writeValue(key, long, 'REG_SZ', 'x'), { code: 'ERROR_INVALID_PARAMETER' });
  assert.equal(readValue(key, long), undefined);
  assert.deepEqual(listKeys(key), []);
  assert.deepEqual(listValues(key), []);
});

test('removeKey of a root is refused, with or without recursive', () => {
  for (const root of ['HKCU', 'HKEY_LOCAL_MACHINE\\', 'hkcr', 'HKU', 'HKCC\\']) {
    assert.throws(() => removeKey(root), { name: 'TypeError', message: /root key/ }, root);
    assert.throws(() => removeKey(root, { recursive: true }), TypeError, root);
  }
  assert.ok(listKeys('HKCU').length > 0);
});

// On Linux the tree is put straight into a scratch prefix's user hive (10,000 single writes
// would take minutes); under Wine it is made with createKey.
function makeTree(count) {
  const names = Array.from({ length: count }, (_, i) => `k${i % 100}\\${i}`);
  if (process.platform !== 'linux') {
    for (const name of names) createKey(`${key}\\tree\\${name}`);
    return () => {};
  }
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'registry-addon-tree-'));
  const inHive = `${fixtureKey}\\hostile-keys\\${process.pid}\\main\\tree`;
  const blocks = names.map((name) => keyBlock(`${inHive}\\${name}`, [{ name: 'v', sz: name }]));
  fs.writeFileSync(path.join(prefix, 'user.reg'), `${hiveHeader('user.reg')}${blocks.join('')}`);
  // A folder is a prefix when it holds system.reg.
  fs.writeFileSync(path.join(prefix, 'system.reg'), hiveHeader('system.reg'));
  const previous = process.env.WINEPREFIX;
  process.env.WINEPREFIX = prefix;
  return () => {
    process.env.WINEPREFIX = previous;
    fs.rmSync(prefix, { recursive: true, force: true });
  };
}

test('a recursive removal of a tree of 10,000 keys', () => {
  const restore = makeTree(10_000);
  try {
    assert.equal(keyInfo(`${key}\\tree`).subKeys, 100);
    assert.equal(listKeys(`${key}\\tree\\k7`).length, 100);
    assert.equal(removeKey(`${key}\\tree`, { recursive: true }), true);
    assert.equal(listKeys(`${key}\\tree`), undefined);
    assert.ok(listKeys(key));
  } finally {
    restore();
  }
});
