'use strict';

// The Windows build and reg.exe (Wine's own under Wine) on one registry: a file reg export
// wrote imports here as reg import imports it, and a file exported here imports in reg as it
// imports here, compared key by key and value by value. On Linux the native tests make the same
// comparison with Wine's reg on a wineboot-made prefix.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const registry = require('../..');

const windows = process.platform === 'win32';
const base = 'HKEY_CURRENT_USER\\Software\\RegFilesInterop';
const scratch = windows ? fs.mkdtempSync(path.join(os.tmpdir(), 'reg-interop-')) : '';

// Wine's reg import stores hex(1) data as a string of its own making (an odd size gets NULs
// added, a missing terminator is added); regedit and this import store the bytes as they are.
const rewrittenByWine = new Set(['odd text', 'unterminated']);

function reg(...args) {
  const { status } = spawnSync('reg', args, { stdio: 'ignore' });
  assert.equal(status, 0, `reg ${args.join(' ')}`);
}

function writeTree() {
  registry.removeKey(base, { recursive: true });
  const values = [
    ['', 'REG_SZ', 'unnamed'],
    ['text', 'REG_SZ', 'a "quoted" \\ back\\slash \u00e9 \u{1f600}'],
    ['empty', 'REG_SZ', ''],
    ['odd text', 'REG_SZ', Buffer.from([0x61, 0, 0x62])],
    ['unterminated', 'REG_SZ', Buffer.from('ab', 'utf16le')],
    ['expand', 'REG_EXPAND_SZ', '%PATH%'],
    ['multi', 'REG_MULTI_SZ', ['a', 'b c']],
    ['dword', 'REG_DWORD', 0x8000002a],
    ['3-byte dword', 'REG_DWORD', Buffer.from([1, 2, 3])],
    ['qword', 'REG_QWORD', 5n],
    ['binary', 'REG_BINARY', Buffer.alloc(300, 0x5a)],
    ['none', 'REG_NONE', Buffer.from([0])],
    ['\u540d "=;', 'REG_BINARY', Buffer.from([1])],
  ];
  for (const [name, type, data] of values) registry.writeValue(`${base}\\Tree`, name, type, data);
  registry.writeValue(`${base}\\Tree\\Nested\\\u00dcml\u00e4ut`, 'v', 'REG_DWORD', 7);
  registry.createKey(`${base}\\Tree\\Empty`);
}

// Every key below `key` with its values, leaving out the values Wine's import rewrites.
function snapshot(key) {
  const values = registry.listValues(key).filter(({ name }) => !rewrittenByWine.has(name));
  const keys = registry.listKeys(key).map((name) => [name, snapshot(`${key}\\${name}`)]);
  return { values, keys };
}

function sameImports(file) {
  registry.removeKey(base, { recursive: true });
  reg('import', file);
  const byReg = snapshot(base);
  registry.removeKey(base, { recursive: true });
  registry.importFile(file);
  assert.deepEqual(snapshot(base), byReg);
}

test(
  'reg export and reg import agree with exportKey and importFile',
  { skip: !windows && 'reg.exe runs on Windows (and under Wine)' },
  () => {
    writeTree();
    const byReg = path.join(scratch, 'reg.reg');
    reg('export', base, byReg, '/y');
    sameImports(byReg);
    writeTree();
    const byUs = path.join(scratch, 'ours.reg');
    registry.exportKey(base, byUs);
    sameImports(byUs);
    registry.removeKey(base, { recursive: true });
    fs.rmSync(scratch, { recursive: true, force: true });
  },
);
