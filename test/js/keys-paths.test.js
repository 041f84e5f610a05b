'use strict';

// Paths of the key functions: every root by its long and short name, in any letter case,
// alone or with a sub-key; the user hives under HKEY_USERS; HKEY_CURRENT_CONFIG; the views.
const test = require('node:test');
const assert = require('node:assert/strict');
const {
  listKeys,
  listValues,
  readValue,
  keyInfo,
  createKey,
  writeValue,
  removeKey,
} = require('../..');
const { fixtureKey } = require('../fixtures/registry-fixture');

const userSid = 'S-1-5-21-0-0-0-1000';
const scratch = `${fixtureKey}\\paths\\${process.pid}`;
test.after(() => removeKey(`HKCU\\${scratch}`, { recursive: true }));

test('each root by its long and short name, in any ASCII letter case', () => {
  const spellings = [
    ['HKEY_CURRENT_USER', 'HKCU', 'hkey_current_user', 'hKcU'],
    ['HKEY_LOCAL_MACHINE', 'HKLM', 'hklm'],
    ['HKEY_CLASSES_ROOT', 'HKCR', 'Hkcr'],
    ['HKEY_USERS', 'HKU', 'hku'],
    ['HKEY_CURRENT_CONFIG', 'HKCC', 'hkcc'],
  ];
  for (const names of spellings) {
    const expected = listKeys(names[0]);
    assert.ok(Array.isArray(expected), names[0]);
    for (const name of names) {
      assert.deepEqual(listKeys(name), expected, name);
      assert.deepEqual(listKeys(`${name}\\`), expected, `${name}\\`);
    }
  }
});

test('HKEY_CURRENT_USER is the user key of HKEY_USERS; HKEY_CLASSES_ROOT is HKLM\\Software\\Classes', () => {
  assert.deepEqual(listKeys('HKU'), ['.Default', userSid]);
  writeValue(`HKCU\\${scratch}`, 'where', 'REG_SZ', 'user');
  assert.deepEqual(readValue(`HKU\\${userSid}\\${scratch}`, 'where'), {
    type: 'REG_SZ',
    data: 'user',
  });
  assert.deepEqual(listKeys(`HKU\\${userSid}`), listKeys('HKCU'));
  assert.ok(Array.isArray(listKeys('HKU\\.Default')));
  assert.deepEqual(
    readValue('HKCR\\registry-addon-tests\\read', 'classes_sz'),
    readValue('HKLM\\Software\\Classes\\registry-addon-tests\\read', 'classes_sz'),
  );
  assert.equal(listKeys('HKU\\no-such-user'), undefined);
});

test('HKEY_CURRENT_CONFIG is HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current', (t) => {
  const current = 'HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current';
  if (listKeys(current) === undefined) return t.skip('no hardware profile in this prefix');
  assert.deepEqual(listValues('HKCC\\Software\\Fonts'), listValues(`${current}\\Software\\Fonts`));
});

test('a path with no root is a TypeError, and so is a root name without its backslash', () => {
  for (const path of [
    '',
    'Software',
    '\\HKCU\\Software',
    'HKCUSoftware',
    'HKEY_CURRENT_USERS',
    'HKCU/Software',
    ' HKCU',
  ]) {
    assert.throws(() => listKeys(path), TypeError, JSON.stringify(path));
    assert.throws(() => writeValue(path, 'v', 'REG_SZ', 'x'), TypeError, JSON.stringify(path));
  }
});

test('the 64-bit view is the default; the 32-bit view is a view of the same registry', () => {
  assert.deepEqual(listKeys('HKLM\\Software', { view: 64 }), listKeys('HKLM\\Software'));
  createKey(`HKCU\\${scratch}\\viewed`, { view: 32 });
  // HKEY_CURRENT_USER\Software is shared by both views.
  assert.deepEqual(listKeys(`HKCU\\${scratch}`), listKeys(`HKCU\\${scratch}`, { view: 32 }));
  assert.ok(keyInfo(`HKCU\\${scratch}\\viewed`));
});

test('the 32-bit view: below a key with a Wow6432Node sub-key, paths lead into it', () => {
  const view = `HKCU\\${scratch}\\view`;
  const v32 = { view: 32 };
  createKey(`${view}\\Wow6432Node`);
  createKey(`${view}\\Plain\\Inner`);
  assert.equal(createKey(`${view}\\A\\B`, v32), true);
  assert.deepEqual(listKeys(`${view}\\Wow6432Node`), ['A']);
  assert.equal(keyInfo(`${view}\\A`), undefined);
  assert.deepEqual(listKeys(`${view}\\A`, v32), ['B']);
  // The key itself, listed in the 32-bit view, is its Wow6432Node key; so is the key named
  // through it, which is not redirected again.
  assert.deepEqual(listKeys(view, v32), ['A']);
  assert.deepEqual(listKeys(`${view}\\Wow6432Node`, v32), ['A']);
  writeValue(`${view}\\A`, 'x', 'REG_DWORD', 32, v32);
  assert.deepEqual(readValue(`${view}\\Wow6432Node\\A`, 'x'), { type: 'REG_DWORD', data: 32 });
  assert.equal(readValue(`${view}\\Plain`, 'x', v32), undefined);
  // Past a Wow6432Node key a nested one is an ordinary key: a path is redirected once.
  createKey(`${view}\\Wow6432Node\\A\\Wow6432Node`);
  assert.deepEqual(listKeys(`${view}\\A`, v32), ['B', 'Wow6432Node']);
  assert.equal(removeKey(`${view}\\A`, { ...v32, recursive: true }), true);
  assert.deepEqual(listKeys(`${view}\\Wow6432Node`), []);
  // A removal in the 32-bit view removes the key the view names: the Wow6432Node key, and
  // with its tree nothing of the 64-bit key's.
  createKey(`${view}\\Wow6432Node\\C\\D`);
  assert.equal(removeKey(view, { ...v32, recursive: true }), true);
  assert.deepEqual(listKeys(view), ['Plain']);
  assert.deepEqual(listKeys(`${view}\\Plain`), ['Inner']);
  createKey(`${view}\\Wow6432Node`);
  assert.equal(removeKey(view, v32), true);
  assert.deepEqual(listKeys(view), ['Plain']);
});

test('the 32-bit view of HKLM\\Software is its Wow6432Node key', (t) => {
  if (listKeys('HKLM\\Software\\Wow6432Node') === undefined) {
    return t.skip('this prefix has no HKLM\\Software\\Wow6432Node');
  }
  const name = `registry-addon-view-${process.pid}`;
  try {
    assert.equal(createKey(`HKLM\\Software\\${name}`, { view: 32 }), true);
    assert.ok(listKeys('HKLM\\Software\\Wow6432Node').includes(name));
    assert.equal(keyInfo(`HKLM\\Software\\${name}`), undefined);
    assert.ok(keyInfo(`HKLM\\Software\\${name}`, { view: 32 }));
  } finally {
    removeKey(`HKLM\\Software\\${name}`, { view: 32 });
  }
  assert.equal(keyInfo(`HKLM\\Software\\Wow6432Node\\${name}`), undefined);
});
