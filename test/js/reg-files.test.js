'use strict';

// exportKey, importFile and importText on both targets: a tree of every type and odd size
// comes back identical through a file of either form, an import reports what it did, and a
// malformed file throws a RegistryError naming its line and changes nothing.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const registry = require('../..');

const base = 'HKEY_CURRENT_USER\\Software\\RegFilesTest';
const tree = `${base}\\Tree`;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'reg-files-'));

const bytes = (...list) => Buffer.from(list);
const utf16 = (text) => Buffer.from(text, 'utf16le');

// Every type; sizes no text form holds; names that need escapes or are not ASCII.
const values = [
  ['', 'REG_SZ', 'unnamed'],
  ['text', 'REG_SZ', 'a "quoted" \\ back\\slash'],
  ['empty text', 'REG_SZ', ''],
  ['no data', 'REG_SZ', Buffer.alloc(0)],
  ['odd text', 'REG_SZ', bytes(0x61, 0, 0x62)],
  ['unterminated', 'REG_SZ', utf16('ab')],
  ['line breaks', 'REG_SZ', 'one\r\ntwo'],
  ['lone surrogate', 'REG_SZ', '\ud83d!'],
  ['\u540d \u{1f600} "=;[]', 'REG_SZ', '\u00e9\u00e8 \u{1f600}'],
  ['expand', 'REG_EXPAND_SZ', '%PATH%;\u00e9'],
  ['multi', 'REG_MULTI_SZ', ['a', '\u00e9', 'long string '.repeat(20)]],
  ['dword', 'REG_DWORD', 0x8000002a],
  ['3-byte dword', 'REG_DWORD', bytes(1, 2, 3)],
  ['big-endian', 'REG_DWORD_BIG_ENDIAN', 42],
  ['qword', 'REG_QWORD', 0x8000000000000001n],
  ['5-byte qword', 'REG_QWORD', bytes(1, 2, 3, 4, 5)],
  ['binary', 'REG_BINARY', Buffer.alloc(1000, 0x5a)],
  ['empty binary', 'REG_BINARY', Buffer.alloc(0)],
  ['none', 'REG_NONE', bytes(0)],
  ['type 0x12345', 0x12345, bytes(7, 8)],
];

function writeTree() {
  registry.removeKey(base, { recursive: true });
  for (const [name, type, data] of values) registry.writeValue(tree, name, type, data);
  registry.createKey(`${tree}\\Empty`);
  registry.writeValue(`${tree}\\Nested\\Deeper`, 'v', 'REG_DWORD', 7);
  registry.writeValue(`${tree}\\\u00dcml\u00e4ut [x]`, '', 'REG_SZ', 'x');
}

// Every key below `key` with its values, in the registry's order.
function snapshot(key) {
  const values = registry.listValues(key);
  if (values === undefined) return undefined;
  const keys = registry.listKeys(key).map((name) => [name, snapshot(`${key}\\${name}`)]);
  return { values, keys };
}

test.after(() => {
  registry.removeKey(base, { recursive: true });
  fs.rmSync(scratch, { recursive: true, force: true });
});

test('a tree exported to a file of either form imports back identically', () => {
  writeTree();
  const before = snapshot(tree);
  assert.equal(before.values.length, values.length);
  for (const format of ['regedit5', 'regedit4']) {
    const file = path.join(scratch, `${format}.reg`);
    registry.exportKey(tree, file, { format });
    const written = fs.readFileSync(file);
    if (format === 'regedit5') {
      assert.deepEqual([...written.subarray(0, 2)], [0xff, 0xfe]);
      assert.match(
        written.toString('utf16le', 2),
        /^Windows Registry Editor Version 5\.00\r\n\r\n\[/,
      );
    } else {
      assert.match(written.toString('utf8'), /^REGEDIT4\r\n\r\n\[HKEY_CURRENT_USER\\Software/);
    }
    registry.removeKey(tree, { recursive: true });
    const done = registry.importFile(file);
    assert.equal(done.keysCreated.length, 5);
    assert.equal(done.valuesWritten.length, values.length + 2);
    // REGEDIT4 is UTF-8 text; what UTF-8 cannot carry (the lone surrogate) goes as hex(1).
    assert.deepEqual(snapshot(tree), before, format);
  }
});

test('exportKey without a file returns the text, with CRLF line ends', () => {
  writeTree();
  const text = registry.exportKey(`HKCU\\Software\\RegFilesTest\\Tree\\Nested`);
  assert.equal(
    text,
    'Windows Registry Editor Version 5.00\r\n\r\n' +
      `[${tree}\\Nested]\r\n\r\n` +
      `[${tree}\\Nested\\Deeper]\r\n"v"=dword:00000007\r\n\r\n`,
  );
  assert.throws(() => registry.exportKey(`${base}\\Missing`), {
    name: 'RegistryError',
    code: 'ERROR_FILE_NOT_FOUND',
  });
});

test('an import removes trees and values and reports what it did', () => {
  writeTree();
  const done = registry.importText(
    [
      'Windows Registry Editor Version 5.00',
      '; a comment',
      `[-${tree}\\Nested]`,
      `[-${tree}\\Never There]`,
      `[HKCU\\Software\\RegFilesTest\\Tree]`,
      '"text"=-',
      '"absent"=-',
      '"hex"=hex:01,02,\\',
      '  03',
      `[${base}\\New]`,
      '@="made"',
      '',
    ].join('\r\n'),
  );
  assert.deepEqual(done, {
    keysCreated: [`${base}\\New`],
    keysRemoved: [`${tree}\\Nested`],
    valuesWritten: [
      { key: tree, name: 'hex' },
      { key: `${base}\\New`, name: '' },
    ],
    valuesRemoved: [{ key: tree, name: 'text' }],
  });
  assert.equal(registry.listKeys(`${tree}\\Nested`), undefined);
  assert.equal(registry.readValue(tree, 'text'), undefined);
  assert.deepEqual(registry.readValue(tree, 'hex').data, bytes(1, 2, 3));
});

test('a malformed file throws naming its line and changes nothing', () => {
  writeTree();
  const before = snapshot(base);
  const v5 = 'Windows Registry Editor Version 5.00\r\n\r\n';
  // Each file first creates a key and removes one, so a partial import would show.
  const start = `[${base}\\Partial]\r\n"v"="x"\r\n[-${tree}\\Empty]\r\n`;
  const cases = [
    ['truncated string', `${v5}${start}"a"="abc`, 6, /closing quote/],
    ['truncated hex', `${v5}${start}"a"=hex:01,\\\r\n`, 6, /truncated/],
    ['bad hex', `${v5}${start}"a"=hex:01,0g`, 6, /bad hex byte '0g'/],
    ['unknown type', `${v5}${start}"a"=str(2):"x"`, 6, /unknown value type/],
    ['key line without its bracket', `${v5}${start}[HKCU\\Software\\X\r\n`, 6, /closing bracket/],
    ['value before any key', `${v5}"a"="b"\r\n${start}`, 3, /before any key/],
    ['not a .reg file', `Windows Registry Editor\r\n${start}`, 1, /not a \.reg file/],
  ];
  for (const [what, text, line, message] of cases) {
    const file = path.join(scratch, 'bad.reg');
    fs.writeFileSync(file, text);
    for (const run of [() => registry.importText(text), () => registry.importFile(file)]) {
      assert.throws(run, (error) => {
        assert.equal(error.name, 'RegistryError', what);
        assert.equal(error.code, 'ERROR_INVALID_DATA', what);
        assert.equal(error.line, line, what);
        assert.match(error.message, message, what);
        assert.match(error.message, new RegExp(`line ${line}:`), what);
        return true;
      });
    }
  }
  // UTF-16 without its byte order mark.
  const file = path.join(scratch, 'no-mark.reg');
  fs.writeFileSync(file, Buffer.from(`${v5}${start}`, 'utf16le'));
  assert.throws(() => registry.importFile(file), { code: 'ERROR_INVALID_DATA', line: 1 });
  assert.deepEqual(snapshot(base), before);
});

test('arguments of the wrong kind are refused before anything is read or written', () => {
  assert.throws(() => registry.exportKey(tree, 42), TypeError);
  assert.throws(() => registry.exportKey(tree, undefined, { format: 'regedit6' }), RangeError);
  assert.throws(() => registry.exportKey(tree, undefined, { formats: 'regedit4' }), TypeError);
  assert.throws(() => registry.exportKey('Software\\NoRoot'), TypeError);
  assert.throws(() => registry.importFile(Buffer.from('x')), TypeError);
  assert.throws(() => registry.importText(42), TypeError);
  assert.throws(() => registry.importText('REGEDIT4\r\n', { view: 16 }), RangeError);
});
