'use strict';

// Removing keys through symbolic-link keys, as Wine 8 does it (observed with the Windows build
// under Wine on a wineboot prefix and on these same blocks): the key removed is the one a
// path opens, so removing a link key removes its target and leaves the link, which then names
// no key. A recursive removal goes a sub-key at a time, first listed first: a link in the tree
// has its target removed, is listed first again, names no key and ends the removal, which
// reports the tree as missing and leaves what it had not reached. The module makes no links,
// so the Windows build has nothing to set this up with.
const test = require('node:test');
const assert = require('node:assert/strict');
const { listKeys, removeKey } = require('../..');
const { blocksBelow, prefixWith } = require('../fixtures/link-blocks');

const skip = process.platform === 'linux' ? false : 'the module makes no link keys to test with';
// Every key of a case is below Software\Case; link targets are named from there.
const { link, plain } = blocksBelow('Case');

const cases = [
  {
    name: 'a link key: its target goes, the link stays and names no key',
    blocks: [link('L', 'T'), plain('T')],
    remove: () => removeKey('HKCU\\Software\\Case\\L'),
    result: true,
    after: { 'HKCU\\Software\\Case': ['L'], 'HKCU\\Software\\Case\\L': undefined },
  },
  {
    name: 'a link whose target has sub-keys is refused',
    blocks: [link('L', 'T'), plain('T\\Inner')],
    remove: () => removeKey('HKCU\\Software\\Case\\L'),
    error: 'ERROR_ACCESS_DENIED',
    after: { 'HKCU\\Software\\Case\\L': ['Inner'], 'HKCU\\Software\\Case\\T': ['Inner'] },
  },
  {
    name: 'a link that names no key is missing, recursive or not',
    blocks: [link('L', 'Gone')],
    remove: () => [
      removeKey('HKCU\\Software\\Case\\L'),
      removeKey('HKCU\\Software\\Case\\L', { recursive: true }),
    ],
    result: [false, false],
    after: { 'HKCU\\Software\\Case': ['L'] },
  },
  {
    name: 'a recursive removal of a link removes the target tree',
    blocks: [link('L', 'T'), plain('T\\Inner\\Deep')],
    remove: () => removeKey('HKCU\\Software\\Case\\L', { recursive: true }),
    result: true,
    after: { 'HKCU\\Software\\Case': ['L'] },
  },
  {
    name: 'a recursive removal ends at the first link in the tree, its target removed',
    blocks: [plain('Tree\\A\\X'), link('Tree\\B', 'T'), plain('Tree\\C'), plain('T\\Y')],
    remove: () => removeKey('HKCU\\Software\\Case\\Tree', { recursive: true }),
    result: false,
    after: { 'HKCU\\Software\\Case': ['Tree'], 'HKCU\\Software\\Case\\Tree': ['B', 'C'] },
  },
  {
    name: 'a loop of links in a tree is refused, not followed for ever',
    blocks: [plain('Loop\\A'), link('Loop\\L', 'Loop')],
    remove: () => removeKey('HKCU\\Software\\Case\\Loop', { recursive: true }),
    error: 'ERROR_INVALID_PARAMETER',
    after: { 'HKCU\\Software\\Case\\Loop': ['L'] },
  },
];

for (const { name, blocks, remove, result, error, after } of cases) {
  test(`removal through links: ${name}`, { skip }, (t) => {
    prefixWith(t, blocks);
    if (error) assert.throws(remove, { code: error });
    else assert.deepEqual(remove(), result);
    for (const [key, subKeys] of Object.entries(after))
      assert.deepEqual(listKeys(key), subKeys, key);
  });
}
