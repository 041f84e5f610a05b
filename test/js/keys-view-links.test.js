'use strict';

// The 32-bit view through a symbolic-link key: the redirection into Wow6432Node is decided on
// the key the link leads to. Under Wine 8 (a link made with REG_OPTION_CREATE_LINK in a
// wineboot prefix) L\X in the 32-bit view is T\Wow6432Node\X, L\Plain is missing there, and
// the 64-bit view sees T as it is. The Linux build reads the same layout from a hive file; the
// module makes no links, so the Windows build has nothing to set this up with.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { listKeys } = require('../..');
const { loadFixture } = require('../fixtures/registry-fixture');
const { keyBlock } = require('../fixtures/wine-hive');

const skip = process.platform === 'linux' ? false : 'the module makes no link keys to test with';

test('links along a path in the 32-bit view are followed before the redirection', { skip }, (t) => {
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'registry-addon-view-links-'));
  const saved = process.env.WINEPREFIX;
  t.after(() => {
    process.env.WINEPREFIX = saved;
    fs.rmSync(prefix, { recursive: true, force: true });
  });
  loadFixture(prefix);
  const target = '\\Registry\\User\\S-1-5-21-0-0-0-1000\\Software\\LinkProbe\\T';
  const link = keyBlock('Software\\LinkProbe\\L', [
    { name: 'SymbolicLinkValue', type: 6, bytes: [...Buffer.from(target, 'utf16le')] },
  ]).replace(/(#time=\w+\n)/, '$1#link\n');
  const blocks = [
    link,
    keyBlock('Software\\LinkProbe\\T\\Plain\\Inner', []),
    keyBlock('Software\\LinkProbe\\T\\Wow6432Node\\X\\Inner', []),
  ];
  fs.appendFileSync(path.join(prefix, 'user.reg'), blocks.join(''));
  process.env.WINEPREFIX = prefix;

  const key = 'HKCU\\Software\\LinkProbe\\L';
  const v32 = { view: 32 };
  assert.deepEqual(listKeys(key), ['Plain', 'Wow6432Node']);
  assert.deepEqual(listKeys(key, v32), ['X']);
  assert.deepEqual(listKeys(`${key}\\X`, v32), ['Inner']);
  assert.equal(listKeys(`${key}\\Plain`, v32), undefined);
  assert.equal(listKeys(`${key}\\X`), undefined);
  assert.deepEqual(listKeys(`${key}\\Plain`), ['Inner']);
});
