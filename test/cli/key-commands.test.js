'use strict';

// The key commands run as a child process on a scratch copy of the example prefix.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { root, runCli } = require('./run-cli');

const prefix = path.join(root, 'build', 'cli-keys-prefix');
const key = 'HKCU\\Software\\Example\\Typed';

test.beforeEach(() => {
  fs.rmSync(prefix, { recursive: true, force: true });
  fs.mkdirSync(prefix, { recursive: true });
  for (const file of ['user.reg', 'system.reg']) {
    fs.copyFileSync(path.join(root, 'examples', 'prefix', file), path.join(prefix, file));
  }
});

const cli = (...args) => runCli(prefix, args);

function ok(args, stdout) {
  const result = cli(...args);
  assert.equal(result.stderr, '', args.join(' '));
  assert.equal(result.status, 0, args.join(' '));
  if (stdout !== undefined) assert.equal(result.stdout, stdout, args.join(' '));
  return result.stdout;
}

test('set-value writes each type; values, get-value and --json read them back', () => {
  ok(['set-value', key, 's', 'h\u00e9 "quoted"']);
  ok(['set-value', key, 'd', '0x10', '--type', 'REG_DWORD']);
  ok(['set-value', key, 'q', '18446744073709551615', '--type', 'qword']);
  ok(['set-value', key, 'm', '["a","b c"]', '--type', 'REG_MULTI_SZ']);
  ok(['set-value', key, 'b', '01 02 ff', '--type', 'REG_BINARY']);
  ok(['set-value', key, '', 'unnamed']);
  ok(
    ['values', key],
    [
      '(default)  REG_SZ                "unnamed"',
      'b          REG_BINARY            01 02 ff',
      'd          REG_DWORD             16',
      'm          REG_MULTI_SZ          "a", "b c"',
      'q          REG_QWORD             18446744073709551615',
      's          REG_SZ                "h\u00e9 \\"quoted\\""',
      '',
    ].join('\n'),
  );
  assert.deepEqual(JSON.parse(ok(['values', key, '--json'])).values[1], {
    name: 'b',
    type: 'REG_BINARY',
    data: '0102ff',
  });
  ok(['get-value', key, 'm'], 'a\nb c\n');
  ok(['get-value', key, 's'], 'h\u00e9 "quoted"\n');
  assert.deepEqual(JSON.parse(ok(['get-value', key, 'q', '--json'])), {
    path: key,
    name: 'q',
    type: 'REG_QWORD',
    data: '18446744073709551615',
  });
});

test('keys, create-key, info, remove-key and remove-value', () => {
  ok(['create-key', `${key}\\b\\c`], 'created\n');
  ok(['create-key', `${key}\\b`], 'exists\n');
  ok(['create-key', `${key}\\a`], 'created\n');
  ok(['keys', key], 'a\nb\n');
  assert.deepEqual(JSON.parse(ok(['keys', key, '--json'])), { path: key, keys: ['a', 'b'] });
  const info = JSON.parse(ok(['info', key, '--json']));
  assert.deepEqual([info.subKeys, info.values], [2, 0]);
  assert.ok(!Number.isNaN(Date.parse(info.lastWriteTime)));

  const refused = cli('remove-key', `${key}\\b`);
  assert.equal(refused.status, 1);
  assert.match(refused.stderr, /^registry-addon: .*use --recursive.*ERROR_ACCESS_DENIED\)\n$/);
  ok(['remove-key', `${key}\\b`, '--recursive']);
  ok(['keys', key], 'a\n');
  assert.equal(cli('remove-key', `${key}\\b`).status, 1);

  ok(['set-value', `${key}\\a`, 'v', 'x']);
  ok(['remove-value', `${key}\\a`, 'v']);
  const again = cli('remove-value', `${key}\\a`, 'v', '--json');
  assert.equal(again.status, 1);
  assert.deepEqual(JSON.parse(again.stdout), { path: `${key}\\a`, name: 'v', removed: false });
});

test('absent keys exit 1; bad arguments exit 2 and change nothing', () => {
  for (const args of [
    ['keys', `${key}\\missing`],
    ['values', `${key}\\missing`],
    ['info', `${key}\\missing`],
    ['get-value', key, 'missing'],
  ]) {
    const result = cli(...args);
    assert.equal(result.status, 1, args.join(' '));
    assert.equal(result.stdout, '');
    assert.match(result.stderr, /^registry-addon: no (key|value)/);
  }
  const before = fs.readFileSync(path.join(prefix, 'user.reg'));
  for (const args of [
    ['keys', 'Software\\Example'],
    ['set-value', key, 'd', '-1', '--type', 'REG_DWORD'],
    ['set-value', key, 'd', '4294967296', '--type', 'REG_DWORD'],
    ['set-value', key, 'm', 'a,b', '--type', 'REG_MULTI_SZ'],
    ['set-value', key, 'm', '["a",""]', '--type', 'REG_MULTI_SZ'],
    ['set-value', key, 'b', '0g', '--type', 'REG_BINARY'],
    ['set-value', key, 'x', '1', '--type', 'REG_WHAT'],
    ['keys', key, '--view', '16'],
    ['keys', key, '--recursive'],
    ['remove-key', 'HKCU'],
  ]) {
    const result = cli(...args);
    assert.equal(result.status, 2, args.join(' '));
    assert.match(
      result.stderr,
      /^registry-addon: [^\n]+\(see registry-addon --help\)\n$/,
      args.join(' '),
    );
  }
  assert.deepEqual(fs.readFileSync(path.join(prefix, 'user.reg')), before);
});
