'use strict';

// On Linux, a key function's write while a wineserver runs for the prefix throws a
// RegistryError that names the prefix and the remedy, and changes nothing.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {
  readValue,
  listKeys,
  writeValue,
  createKey,
  removeKey,
  removeValue,
  RegistryError,
} = require('../..');
const { fixtureKey, loadFixture } = require('../fixtures/registry-fixture');

const hasWineserver = spawnSync('sh', ['-c', 'command -v wineserver']).status === 0;
const skip =
  process.platform === 'win32'
    ? 'the Windows registry is served by the system itself'
    : !hasWineserver && process.env.CI !== 'true' && 'wineserver is not installed';

test('writes while a wineserver runs throw, naming the prefix and the remedy', { skip }, (t) => {
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'registry-addon-keys-wineserver-'));
  const savedPrefix = process.env.WINEPREFIX;
  const env = { ...process.env, WINEPREFIX: prefix, WINEDEBUG: '-all' };
  loadFixture(prefix);
  process.env.WINEPREFIX = prefix;
  t.after(() => {
    process.env.WINEPREFIX = savedPrefix;
    fs.rmSync(prefix, { recursive: true, force: true });
  });
  const key = `HKCU\\${fixtureKey}\\read`;
  const refused = (error) => {
    assert.ok(error instanceof RegistryError);
    assert.equal(error.code, 'ERROR_SHARING_VIOLATION');
    assert.equal(error.errno, 32);
    assert.ok(error.message.includes(prefix), error.message);
    assert.match(error.message, /wineserver -k/);
    return true;
  };
  try {
    assert.equal(
      spawnSync('wineserver', ['-p'], { env, stdio: 'ignore', timeout: 30000 }).status,
      0,
    );
    assert.deepEqual(readValue(key, 'sz'), { type: 'REG_SZ', data: 'abc' }, 'reads go on');
    assert.throws(() => writeValue(key, 'sz', 'REG_SZ', 'changed'), refused);
    assert.throws(() => createKey(`${key}\\new`), refused);
    assert.throws(() => removeValue(key, 'sz'), refused);
    assert.throws(() => removeKey(`${key}\\no-value-here`), refused);
  } finally {
    spawnSync('wineserver', ['-k'], { env, stdio: 'ignore', timeout: 30000 });
    spawnSync('wineserver', ['-w'], { env, stdio: 'ignore', timeout: 30000 });
  }
  assert.deepEqual(readValue(key, 'sz'), { type: 'REG_SZ', data: 'abc' });
  assert.equal(listKeys(`${key}\\new`), undefined);
  assert.deepEqual(listKeys(key), ['no-value-here']);
  assert.equal(createKey(`${key}\\new`), true, 'writes go on once it has exited');
});
