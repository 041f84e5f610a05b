'use strict';

// Keys: creation, listing, information and removal.
const test = require('node:test');
const assert = require('node:assert/strict');
const {
  listKeys,
  keyInfo,
  createKey,
  writeValue,
  removeValue,
  removeKey,
  RegistryError,
} = require('../..');
const { fixtureKey } = require('../fixtures/registry-fixture');

const key = `HKCU\\${fixtureKey}\\tree\\${process.pid}`;
test.after(() => removeKey(key, { recursive: true }));

const sleep = (ms) => Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);

test('createKey: true when it made the key (and the keys above it), false when it existed', () => {
  assert.equal(createKey(`${key}\\a\\b`), true);
  assert.equal(createKey(`${key}\\a`), false);
  assert.equal(createKey(`${key}\\A\\B`), false);
  assert.equal(createKey('HKCU'), false);
  assert.deepEqual(listKeys(`${key}\\a`), ['b']);
});

test('listKeys: the names as created, in the registry order; undefined for a missing key', () => {
  const sub = `${key}\\order`;
  const names = ['b', 'B2', 'a', '_x', 'Z', '\u00e9', 'e', 'A1', '~', '10', '9', '\u{1F600}'];
  for (const name of names) createKey(`${sub}\\${name}`);
  assert.deepEqual(listKeys(sub), [
    '10',
    '9',
    '_x',
    'a',
    'A1',
    'b',
    'B2',
    'e',
    'Z',
    '~',
    '\u00e9',
    '\u{1F600}',
  ]);
  assert.deepEqual(listKeys(`${sub}\\a`), []);
  assert.equal(listKeys(`${sub}\\missing`), undefined);
  assert.equal(listKeys(`${sub}\\missing\\deeper`), undefined);
});

test('keyInfo: counts and the time of the last change, which a write moves on', () => {
  const sub = `${key}\\info`;
  createKey(`${sub}\\one`);
  createKey(`${sub}\\two\\three`);
  writeValue(sub, 'v', 'REG_DWORD', 1);
  const info = keyInfo(sub);
  assert.deepEqual([info.subKeys, info.values], [2, 1]);
  assert.ok(info.lastWriteTime instanceof Date);
  assert.ok(
    Math.abs(info.lastWriteTime - Date.now()) < 60_000,
    `${info.lastWriteTime.toISOString()} is now`,
  );
  const changes = [
    () => writeValue(sub, 'w', 'REG_SZ', 'x'),
    () => removeValue(sub, 'w'),
    () => createKey(`${sub}\\four`),
    () => removeKey(`${sub}\\four`),
  ];
  for (const change of changes) {
    const before = keyInfo(sub).lastWriteTime;
    sleep(20);
    change();
    assert.ok(keyInfo(sub).lastWriteTime > before, String(change));
  }
  assert.equal(keyInfo(`${sub}\\missing`), undefined);
});

test('removeKey: true when the key was there, false when not; sub-keys need recursive', () => {
  const sub = `${key}\\remove`;
  createKey(`${sub}\\leaf`);
  writeValue(`${sub}\\leaf`, 'v', 'REG_SZ', 'x');
  assert.equal(removeKey(`${sub}\\leaf`), true);
  assert.equal(removeKey(`${sub}\\leaf`), false);
  assert.equal(removeKey(`${sub}\\missing\\deeper`, { recursive: true }), false);
  assert.deepEqual(listKeys(sub), []);

  createKey(`${sub}\\parent\\child`);
  assert.throws(
    () => removeKey(`${sub}\\parent`),
    (error) => {
      assert.ok(error instanceof RegistryError);
      assert.equal(error.code, 'ERROR_ACCESS_DENIED');
      assert.equal(error.errno, 5);
      assert.equal(error.syscall, 'RegDeleteKeyExW');
      assert.equal(error.path, `${sub}\\parent`);
      assert.match(error.message, /recursive: true/);
      return true;
    },
  );
  assert.deepEqual(listKeys(`${sub}\\parent`), ['child']);
});

test('removeKey with recursive removes the whole tree and nothing beside it', () => {
  const sub = `${key}\\recursive`;
  for (const path of ['t\\a\\b\\c', 't\\a\\d', 't\\e', 'tail', 't2']) createKey(`${sub}\\${path}`);
  writeValue(`${sub}\\t\\a`, 'v', 'REG_SZ', 'x');
  writeValue(`${sub}\\t`, 'v', 'REG_SZ', 'x');
  assert.equal(removeKey(`${sub}\\T`, { recursive: true }), true);
  assert.equal(listKeys(`${sub}\\t`), undefined);
  assert.deepEqual(listKeys(sub), ['t2', 'tail']);
  assert.equal(removeKey(`${sub}\\t`, { recursive: true }), false);
});
