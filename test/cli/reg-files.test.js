'use strict';

// The export and import commands, run as a child process: the example prefix's key exported to
// a file imports into an empty prefix as the same tree; a bad file exits 1 naming its line.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { root, runCli } = require('./run-cli');

const from = path.join(root, 'build', 'cli-reg-files-from');
const to = path.join(root, 'build', 'cli-reg-files-to');
const file = path.join(root, 'build', 'cli-reg-files.reg');
const key = 'HKEY_CURRENT_USER\\Software\\Example';

// Both are Wine prefixes (they hold a system.reg); only the first has the example's user.reg.
test.before(() => {
  for (const prefix of [from, to]) {
    fs.rmSync(prefix, { recursive: true, force: true });
    fs.mkdirSync(prefix, { recursive: true });
    fs.copyFileSync(
      path.join(root, 'examples', 'prefix', 'system.reg'),
      path.join(prefix, 'system.reg'),
    );
  }
  fs.copyFileSync(path.join(root, 'examples', 'prefix', 'user.reg'), path.join(from, 'user.reg'));
});

test('export to a file, import elsewhere: the same tree', () => {
  const exported = runCli(from, ['export', key, file]);
  assert.equal(exported.status, 0, exported.stderr);
  assert.equal(exported.stdout, '');
  const imported = runCli(to, ['import', file]);
  assert.equal(imported.status, 0, imported.stderr);
  assert.equal(imported.stdout, '2 keys created, 0 removed, 13 values written, 0 removed\n');
  const printed = runCli(from, ['export', 'HKCU\\Software\\Example']);
  assert.equal(printed.status, 0, printed.stderr);
  assert.match(printed.stdout, /^Windows Registry Editor Version 5\.00\n\n\[HKEY_CURRENT_USER/);
  // The same lines; values come back in the order the registry keeps them.
  const lines = (text) => text.split('\n').sort();
  assert.deepEqual(lines(runCli(to, ['export', key]).stdout), lines(printed.stdout));
  const json = JSON.parse(runCli(to, ['import', file, '--json']).stdout);
  assert.equal(json.valuesWritten.length, 13);
  assert.deepEqual(json.keysCreated, []);
});

test('failures exit 1 with one line on stderr; misuse exits 2', () => {
  const bad = path.join(root, 'build', 'cli-reg-files-bad.reg');
  fs.writeFileSync(bad, 'REGEDIT4\r\n[HKCU\\Software\\X]\r\n"a"=hex:01,zz\r\n');
  for (const [args, status, message] of [
    [['import', bad], 1, /line 3: bad hex byte 'zz'/],
    [['export', `${key}\\Missing`], 1, /does not exist/],
    [['export'], 2, /usage: registry-addon export PATH \[FILE\]/],
    [['import', bad, 'extra'], 2, /usage: registry-addon import FILE/],
  ]) {
    const result = runCli(to, args);
    assert.equal(result.status, status, args.join(' '));
    assert.equal(result.stdout, '');
    assert.match(result.stderr, message);
  }
});
