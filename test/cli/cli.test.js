'use strict';

// The command-line tool run as a child process on a scratch copy of the example prefix.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { root, runCli } = require('./run-cli');
const { hasCommand } = require('../../scripts/wine-node');
const { version } = require('../../package.json');

const prefix = path.join(root, 'build', 'cli-prefix');
const hive = path.join(prefix, 'user.reg');
const key = 'HKEY_CURRENT_USER\\Software\\Example';
const window = `${key}\\Window`;

test.beforeEach(() => {
  fs.rmSync(prefix, { recursive: true, force: true });
  fs.mkdirSync(prefix, { recursive: true });
  for (const file of ['user.reg', 'system.reg']) {
    fs.copyFileSync(path.join(root, 'examples', 'prefix', file), path.join(prefix, file));
  }
});

const cli = (...args) => runCli(prefix, args);
const snapshot = () =>
  fs.readdirSync(prefix).map((file) => [file, fs.readFileSync(path.join(prefix, file))]);

// A failure is reported in one line on stderr, and nothing on stdout.
function assertFailure(result, status, args) {
  assert.equal(result.status, status, `${args.join(' ')}: ${result.stderr}`);
  assert.equal(result.stdout, '', args.join(' '));
  assert.match(result.stderr, /^registry-addon: [^\n]+\n$/, args.join(' '));
}

test('reads print the value and exit 0', () => {
  for (const [args, stdout] of [
    [['get', key, 'Greeting'], 'Hello from the example prefix\n'],
    [['get', key, ''], 'Example settings\n'],
    [['get', key, 'Caf\u00e9'], 'cr\u00e8me br\u00fbl\u00e9e\n'],
    // A REG_MULTI_SZ: one string a line.
    [['get', key, 'Recent'], 'first.txt\nsecond.txt\n'],
    // Without a prefix, get searches HKEY_CURRENT_USER first; key names ignore case.
    [['get', 'software\\EXAMPLE', 'Theme'], 'dark\n'],
    [['get-number', key, 'Retries'], '3\n'],
    [['get-number', key, 'Flags'], '4294967295\n'],
    [['get-number', key, 'Magic'], '42\n'],
    [['key-name', 'Height'], 'Height_h3054065626\n'],
    [['get-setting', window, 'Width'], '1024\n'],
    [['get-setting', window, 'Title'], 'Example window\n'],
    [
      ['list', window],
      'Height_h3054065626  768\nTitle_h227868805    "Example window"\nWidth_h226981187    1024\n',
    ],
    [['--version'], `${version}\n`],
  ]) {
    assert.deepEqual(cli(...args), { status: 0, stdout, stderr: '' }, args.join(' '));
  }
});

test('an absent value or key exits 1 and says what is there instead', () => {
  assert.equal(cli('set', key, 'Long', 'x'.repeat(2048)).status, 0);
  for (const [args, message] of [
    [['get', key, 'Missing'], `no value "Missing" under ${key}`],
    [['get', `${key}\\Missing`, 'Greeting'], `no value "Greeting" under ${key}\\Missing`],
    [['get', key, 'Retries'], `the value "Retries" under ${key} is a REG_DWORD: use get-number`],
    // Without a prefix the roots are searched as the readers search them.
    [['get', 'Software\\Example', 'Magic'], 'is a REG_BINARY of 4 bytes: use get-number'],
    [['get-number', key, 'Greeting'], 'is a REG_SZ: use get'],
    [['get-number', key, 'LogFolder'], 'is a REG_EXPAND_SZ: use get'],
    [
      ['get-number', key, 'Signature'],
      'is a REG_BINARY of 3 bytes, which get-number does not read',
    ],
    [['get', key, 'Long'], 'is a REG_SZ longer than get reads (4096 bytes)'],
    [['get-setting', window, 'Depth'], 'no value "Depth_h'],
    [['list', `${key}\\Missing`], `no key ${key}\\Missing`],
    [['list', 'Software\\Missing'], 'no key Software\\Missing'],
  ]) {
    const result = cli(...args);
    assertFailure(result, 1, args);
    assert.ok(result.stderr.includes(message), `${args.join(' ')}: ${result.stderr}`);
    // What was not found is named with the prefix it was looked for in.
    if (message.startsWith('no ')) {
      assert.ok(result.stderr.includes(`in the Wine prefix ${prefix}`), result.stderr);
    }
  }
});

test('--json prints one object, also for an absent value', () => {
  const cases = [
    [['get', key, 'Theme'], 0, { path: key, name: 'Theme', value: 'dark' }],
    [['get', key, 'Missing'], 1, { path: key, name: 'Missing', value: null }],
    [['get', key, 'Retries'], 1, { path: key, name: 'Retries', value: null, type: 'REG_DWORD' }],
    [['get', key, 'Recent'], 0, { path: key, name: 'Recent', value: ['first.txt', 'second.txt'] }],
    [['get-number', key, 'Retries'], 0, { path: key, name: 'Retries', value: 3 }],
    [
      ['get-setting', window, 'Height'],
      0,
      { path: window, name: 'Height_h3054065626', value: 768 },
    ],
    [['key-name', 'Width'], 0, { setting: 'Width', name: 'Width_h226981187' }],
    [
      ['list', window],
      0,
      {
        path: window,
        values: [
          { name: 'Height_h3054065626', value: 768 },
          { name: 'Title_h227868805', value: 'Example window' },
          { name: 'Width_h226981187', value: 1024 },
        ],
      },
    ],
    [['list', `${key}\\Missing`], 1, { path: `${key}\\Missing`, values: null }],
    [['set', key, 'Theme', 'light'], 0, { path: key, name: 'Theme', written: true }],
    [['delete', key, 'Theme'], 0, { path: key, name: 'Theme', deleted: true }],
  ];
  for (const [args, status, json] of cases) {
    const result = cli(...args, '--json');
    assert.equal(result.status, status, args.join(' '));
    assert.deepEqual(JSON.parse(result.stdout), json, args.join(' '));
  }
});

test('writes read back with the type they were given', () => {
  const cases = [
    [['set', key, 'Theme', 'light'], ['get', key, 'Theme'], 'light'],
    // Stored values equal to either default the readers are given still count as found.
    [['set', key, 'Empty', ''], ['get', key, 'Empty'], ''],
    [['set', key, 'Dash', '-'], ['get', key, 'Dash'], '-'],
    [['set', key, 'Zero', '0', '--type', 'number'], ['get-number', key, 'Zero'], '0'],
    [['set', key, 'One', '1', '--type', 'number'], ['get-number', key, 'One'], '1'],
    [
      ['set', key, 'Hex', '0xFFFFFFFF', '--type', 'number'],
      ['get-number', key, 'Hex'],
      '4294967295',
    ],
    // Negative numbers are stored as their 32-bit two's complement; -- ends the options.
    [['set', key, 'Neg', '--type', 'number', '--', '-1'], ['get-number', key, 'Neg'], '4294967295'],
    [
      ['set', key, 'Neg', '--type', 'number', '--', '-2147483648'],
      ['get-number', key, 'Neg'],
      '2147483648',
    ],
    [
      ['set', key, 'Neg', '--type', 'number', '--', '-0x10'],
      ['get-number', key, 'Neg'],
      '4294967280',
    ],
    [['set', key, 'Hex', '0x1f', '--type', 'number'], ['get-number', key, 'Hex'], '31'],
    [['set', key, '--', '-dash', '-value'], ['get', key, '--', '-dash'], '-value'],
    // Three UTF-8 bytes and the terminating zero make a 4-byte REG_BINARY, which reads as a number.
    [['set', key, 'Bin', 'abc', '--type', 'binary'], ['get-number', key, 'Bin'], String(0x636261)],
    // Missing keys are made; the prefix is matched in any letter case.
    [
      ['set', 'hkey_current_user\\Software\\New\\Deep', 'n', 'made'],
      ['get', 'HKEY_CURRENT_USER\\Software\\New\\Deep', 'n'],
      'made',
    ],
    [
      ['set-setting', window, 'Height', '900', '--type', 'number'],
      ['get-setting', window, 'Height'],
      '900',
    ],
    [['set-setting', window, 'Language', 'en'], ['get', window, 'Language_h3872303031'], 'en'],
  ];
  for (const [write, read, expected] of cases) {
    assert.deepEqual(cli(...write), { status: 0, stdout: '', stderr: '' }, write.join(' '));
    assert.deepEqual(
      cli(...read),
      { status: 0, stdout: `${expected}\n`, stderr: '' },
      read.join(' '),
    );
  }
});

test('delete removes the value and is done also when it was not there', () => {
  for (const name of ['Theme', 'Theme', 'Never there']) {
    assert.deepEqual(cli('delete', key, name), { status: 0, stdout: '', stderr: '' });
  }
  assertFailure(cli('get', key, 'Theme'), 1, ['get', key, 'Theme']);
  assert.equal(cli('get', key, 'Greeting').stdout, 'Hello from the example prefix\n');
});

test('usage errors exit 2 with one line and change nothing', () => {
  const before = snapshot();
  const number = (text) => ['set', key, 'Retries', text, '--type', 'number'];
  for (const args of [
    [],
    ['frob'],
    ['toString'],
    ['__proto__'],
    ['get', key],
    ['get', key, 'Greeting', 'extra'],
    ['get', key, 'Greeting', '--frob'],
    ['get', key, 'Greeting', '--type', 'string'],
    ['set', 'Software\\Example', 'Theme', 'light'],
    ['set', 'HKEY_CURRENT_USER', 'Theme', 'light'],
    ['delete', 'Software\\Example', 'Theme'],
    ['set-setting', 'Software\\Example\\Window', 'Height', '1', '--type', 'number'],
    // Only string, number and binary are types, whatever an object would inherit.
    ...['dword', 'REG_SZ', 'String', '', 'toString', '__proto__', 'valueOf', 'constructor'].map(
      (type) => ['set', key, 'Retries', '1', '--type', type],
    ),
    ['set', key, 'Retries', '1', '--type'],
    number('many'),
    number('4294967296'),
    number('0x100000000'),
    number('-2147483649'),
    number('1.5'),
    number('1e3'),
    number(' 1'),
    number('0x'),
    number('--1'),
    // Without -- an argument with a leading dash is an option.
    number('-1'),
    ['set', key, '-dash', 'value'],
  ]) {
    assertFailure(cli(...args), 2, args);
  }
  assert.deepEqual(snapshot(), before);
});

test('--help prints the usage and exits 0', () => {
  for (const flag of ['--help', '-h']) {
    const { status, stdout, stderr } = cli(flag);
    assert.equal(status, 0);
    assert.match(stdout, /^Usage: registry-addon COMMAND/);
    assert.equal(stderr, '');
  }
});

test('a refused write says why', () => {
  fs.writeFileSync(hive, 'not a registry file\n');
  const cases = [
    [['set', key, 'Theme', 'light'], `${hive} is not a registry file of Wine`],
    [['set', `${key}\\${'k'.repeat(300)}`, 'n', 'v'], 'key names have at most'],
    [['set', key, 'n'.repeat(16384), 'v'], 'value names have at most 16383 characters'],
  ];
  for (const [args, reason] of cases) {
    const result = cli(...args);
    assertFailure(result, 1, args);
    assert.ok(result.stderr.includes(reason), result.stderr);
    // No wineserver runs for this prefix: none is blamed.
    assert.doesNotMatch(result.stderr, /wineserver/);
  }
});

test('a refused write names the hive line that does not parse, or the folder that is no prefix', () => {
  // A value not read keeps only its own key from being written, and the message names it.
  fs.writeFileSync(
    hive,
    'WINE REGISTRY Version 2\n\n[Software\\\\Other] 1\n"x"=bad\n\n' +
      '[Software\\\\Example] 1\n"v"=what\n\n[Software\\\\Clean] 1\n"c"="ok"\n',
  );
  const set = ['set', key, 'Theme', 'light'];
  let result = cli(...set);
  assertFailure(result, 1, set);
  assert.ok(result.stderr.includes(`${hive} does not parse: line 7`), result.stderr);
  const clean = ['set', 'HKEY_CURRENT_USER\\Software\\Clean', 'c', 'new'];
  assert.equal(cli(...clean).status, 0, 'another key of the hive is written');
  assert.ok(fs.readFileSync(hive, 'utf8').includes('"x"=bad\n'), 'a line not read is kept');
  fs.rmSync(path.join(prefix, 'system.reg'));
  const before = snapshot();
  result = cli(...set);
  assertFailure(result, 1, set);
  assert.ok(result.stderr.includes(`${prefix} is not a Wine prefix`), result.stderr);
  assert.deepEqual(snapshot(), before, 'nothing was written in a folder that is not a prefix');
  result = cli('list', key);
  assertFailure(result, 1, ['list', key]);
  assert.ok(result.stderr.includes(`(${prefix} is not a Wine prefix`), result.stderr);
});

const skipWineserver = !hasCommand('wineserver') && 'wineserver not installed';

// Starts a wineserver for `folder` and runs `body`; stops the server afterwards.
function withWineserver(folder, body) {
  const wineserver = (flag) =>
    spawnSync('wineserver', [flag], {
      // The server stays in the background: it must not hold on to pipes of ours.
      stdio: 'ignore',
      env: { ...process.env, WINEPREFIX: folder, WINEDEBUG: '-all' },
    });
  assert.equal(wineserver('-p').status, 0);
  try {
    body();
  } finally {
    wineserver('-k');
    wineserver('-w');
  }
}

test('writes are refused while a wineserver runs for the prefix', { skip: skipWineserver }, () => {
  withWineserver(prefix, () => {
    const before = fs.readFileSync(hive);
    for (const args of [
      ['set', key, 'Theme', 'light'],
      ['set-setting', window, 'Height', '1', '--type', 'number'],
      ['delete', key, 'Theme'],
    ]) {
      const result = cli(...args);
      assertFailure(result, 1, args);
      assert.ok(
        result.stderr.includes(`a wineserver runs for the prefix ${prefix}`),
        result.stderr,
      );
    }
    assert.deepEqual(fs.readFileSync(hive), before);
    assert.equal(cli('get', key, 'Theme').stdout, 'dark\n', 'reads still work');
  });
});

test('a wineserver of another prefix is not blamed', { skip: skipWineserver }, () => {
  const other = path.join(root, 'build', 'cli-other-prefix');
  fs.mkdirSync(other, { recursive: true });
  withWineserver(other, () => {
    assert.deepEqual(cli('set', key, 'Theme', 'light'), { status: 0, stdout: '', stderr: '' });
    fs.writeFileSync(hive, 'not a registry file\n');
    const result = cli('set', key, 'Theme', 'dark');
    assertFailure(result, 1, ['set']);
    assert.doesNotMatch(result.stderr, /wineserver/);
  });
});
