'use strict';

// The 32-bit view through a symbolic-link key: the redirection into Wow6432Node is decided on
// the key the link leads to. Under Wine 8 (a link made with REG_OPTION_CREATE_LINK in a
// wineboot prefix) L\X in the 32-bit view is T\Wow6432Node\X, L\Plain is missing there, and
// the 64-bit view sees T as it is. The Linux build reads the same layout from a hive file; the
// module makes no links, so the Windows build has nothing to set this up with.
const test = require('node:test');
const assert = require('node:assert/strict');
const { listKeys } = require('../..');
const { blocksBelow, prefixWith } = require('../fixtures/link-blocks');

const skip = process.platform === 'linux' ? false : 'the module makes no link keys to test with';
const { link, plain } = blocksBelow('LinkProbe');

test('links along a path in the 32-bit view are followed before the redirection', { skip }, (t) => {
  prefixWith(t, [link('L', 'T'), plain('T\\Plain\\Inner'), plain('T\\Wow6432Node\\X\\Inner')]);

  const key = 'HKCU\\Software\\LinkProbe\\L';
  const v32 = { view: 32 };
  assert.deepEqual(listKeys(key), ['Plain', 'Wow6432Node']);
  assert.deepEqual(listKeys(key, v32), ['X']);
  assert.deepEqual(listKeys(`${key}\\X`, v32), ['Inner']);
  assert.equal(listKeys(`${key}\\Plain`, v32), undefined);
  assert.equal(listKeys(`${key}\\X`), undefined);
  assert.deepEqual(listKeys(`${key}\\Plain`), ['Inner']);
});

// Under Wine 8 (these layouts read from a hive file by a wineboot prefix's wineserver; the
// plain keys also made by the module) a path is redirected once: past a Wow6432Node key, entered or named, a key's own
// Wow6432Node sub-key is an ordinary one, even through a link to a key outside any Wow6432Node;
// a link from outside into a Wow6432Node key's tree does not count as passing one.
test('the 32-bit view redirects a path once', { skip }, (t) => {
  prefixWith(t, [
    plain('A\\Wow6432Node\\R\\Wow6432Node\\Y'),
    plain('A\\Wow6432Node\\R\\Plain'),
    link('A\\Wow6432Node\\Out', 'B'),
    plain('B\\Wow6432Node\\X'),
    plain('B\\Plain'),
    link('C\\In', 'A\\Wow6432Node\\R'),
  ]);
  const v32 = { view: 32 };
  const key = 'HKCU\\Software\\LinkProbe';
  const cases = [
    [`${key}\\A`, ['Out', 'R']],
    [`${key}\\A\\R`, ['Plain', 'Wow6432Node']],
    [`${key}\\A\\Wow6432Node\\R`, ['Plain', 'Wow6432Node']],
    [`${key}\\A\\R\\Wow6432Node`, ['Y']],
    [`${key}\\A\\Out`, ['Plain', 'Wow6432Node']],
    [`${key}\\B`, ['X']],
    [`${key}\\C\\In`, ['Y']],
  ];
  for (const [path, subKeys] of cases) assert.deepEqual(listKeys(path, v32), subKeys, path);
});
