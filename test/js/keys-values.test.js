'use strict';

// Typed values: every type written and read back, data of odd sizes, large values, the
// registry's order, removal.
const test = require('node:test');
const assert = require('node:assert/strict');
const { listValues, readValue, writeValue, removeValue, removeKey } = require('../..');
const { fixtureKey } = require('../fixtures/registry-fixture');

const key = `HKCU\\${fixtureKey}\\typed\\${process.pid}`;
test.after(() => removeKey(key, { recursive: true }));

const roundTrips = [
  ['REG_SZ', 'h\u00e9llo \u{1F600}'],
  ['REG_SZ', ''],
  ['REG_SZ', 'unpaired \ud800 and \udc00 kept'],
  ['REG_SZ', 'NUL\0inside'],
  ['REG_EXPAND_SZ', '%PATH%;x'],
  ['REG_MULTI_SZ', ['first', 's\u00e9cond', '\u{1F600}']],
  ['REG_MULTI_SZ', []],
  ['REG_DWORD', 0],
  ['REG_DWORD', 0xffffffff],
  ['REG_DWORD_BIG_ENDIAN', 0x01020304],
  ['REG_QWORD', 0n],
  ['REG_QWORD', 0xffffffffffffffffn],
  ['REG_BINARY', Buffer.from([0, 1, 2, 255])],
  ['REG_BINARY', Buffer.alloc(0)],
  ['REG_NONE', Buffer.from([7])],
  ['REG_LINK', Buffer.from('\\Registry\\Machine\\Software', 'utf16le')],
  ['REG_RESOURCE_LIST', Buffer.from([1, 2])],
  [12345, Buffer.from([9, 9])],
];

test('each type reads back as written', () => {
  roundTrips.forEach(([type, data], index) => {
    const name = `v${index}`;
    assert.equal(writeValue(key, name, type, data), undefined);
    assert.deepEqual(readValue(key, name), { type, data }, `${type} ${index}`);
  });
});

test('data is checked against its type, and nothing is written when it does not fit', () => {
  const refused = [
    ['REG_SZ', 5, TypeError],
    ['REG_SZ', ['a'], TypeError],
    ['REG_MULTI_SZ', 'a', TypeError],
    ['REG_MULTI_SZ', ['a', ''], TypeError],
    ['REG_MULTI_SZ', ['a', 1], TypeError],
    ['REG_MULTI_SZ', ['a\0b'], TypeError],
    ['REG_DWORD', '1', TypeError],
    ['REG_DWORD', 1n, TypeError],
    ['REG_DWORD', -1, RangeError],
    ['REG_DWORD', 2 ** 32, RangeError],
    ['REG_DWORD', 1.5, RangeError],
    ['REG_DWORD', NaN, RangeError],
    ['REG_DWORD_BIG_ENDIAN', Infinity, RangeError],
    ['REG_QWORD', -1n, RangeError],
    ['REG_QWORD', 2n ** 64n, RangeError],
    ['REG_QWORD', 2 ** 53, RangeError],
    ['REG_QWORD', '1', TypeError],
    ['REG_BINARY', [1, 2], TypeError],
    ['REG_BINARY', 'text', TypeError],
    ['REG_sz', 'x', TypeError],
    ['NOT_A_TYPE', 'x', TypeError],
    [-1, Buffer.alloc(1), RangeError],
    [2 ** 32, Buffer.alloc(1), RangeError],
    [1.5, Buffer.alloc(1), RangeError],
    [null, 'x', TypeError],
  ];
  for (const [type, data, error] of refused) {
    assert.throws(
      () => writeValue(key, 'refused', type, data),
      error,
      `${String(type)} ${String(data)}`,
    );
  }
  assert.equal(readValue(key, 'refused'), undefined);
});

test('numbers: a QWORD may be given as a safe integer; a Buffer is stored as it is for any type', () => {
  writeValue(key, 'q', 'REG_QWORD', 2 ** 53 - 1);
  assert.deepEqual(readValue(key, 'q'), { type: 'REG_QWORD', data: 2n ** 53n - 1n });
  writeValue(key, 'u8', 'REG_DWORD', new Uint8Array([1, 0, 0, 0]));
  assert.deepEqual(readValue(key, 'u8'), { type: 'REG_DWORD', data: 1 });
});

test('data whose size does not fit its type comes back as its bytes', () => {
  const read = `HKCU\\${fixtureKey}\\read`;
  const expected = {
    sz_one_byte: { type: 'REG_SZ', data: Buffer.from([0x61]) },
    sz_odd: { type: 'REG_SZ', data: Buffer.from([0x61, 0, 0x62]) },
    expand_one_byte: { type: 'REG_EXPAND_SZ', data: Buffer.from([0x61]) },
    dword_short: { type: 'REG_DWORD', data: Buffer.from([1, 2]) },
    bin3: { type: 'REG_BINARY', data: Buffer.from([1, 2, 3]) },
    dword_be: { type: 'REG_DWORD_BIG_ENDIAN', data: 1 },
    qword: { type: 'REG_QWORD', data: 5n },
    multi: { type: 'REG_MULTI_SZ', data: ['a', 'b'] },
    sz_unterminated: { type: 'REG_SZ', data: 'abc' },
    sz_nul_inside: { type: 'REG_SZ', data: 'a\0b' },
    sz_empty: { type: 'REG_SZ', data: '' },
  };
  for (const [name, value] of Object.entries(expected))
    assert.deepEqual(readValue(read, name), value, name);
  const odd = [
    ['REG_DWORD', [1, 2, 3]],
    ['REG_DWORD', [1, 2, 3, 4, 5]],
    ['REG_DWORD_BIG_ENDIAN', [1, 2]],
    ['REG_QWORD', [1, 2, 3, 4]],
    ['REG_QWORD', []],
  ];
  odd.forEach(([type, bytes], index) => {
    writeValue(key, `odd${index}`, type, Buffer.from(bytes));
    assert.deepEqual(
      readValue(key, `odd${index}`),
      { type, data: Buffer.from(bytes) },
      `${type} ${bytes}`,
    );
  });
});

test('strings: one final NUL is dropped, anything before it kept; lists tolerate a missing end', () => {
  const cases = [
    ['REG_SZ', 'abc', 'abc'],
    ['REG_SZ', 'abc\0', 'abc'],
    ['REG_SZ', 'abc\0\0', 'abc\0'],
    ['REG_MULTI_SZ', 'a\0b\0\0', ['a', 'b']],
    ['REG_MULTI_SZ', 'a\0b\0', ['a', 'b']],
    ['REG_MULTI_SZ', 'a\0b', ['a', 'b']],
    ['REG_MULTI_SZ', 'a\0\0b\0\0', ['a', '', 'b']],
    ['REG_MULTI_SZ', '\0\0', []],
    ['REG_MULTI_SZ', '', []],
  ];
  cases.forEach(([type, stored, data], index) => {
    writeValue(key, `str${index}`, type, Buffer.from(stored, 'utf16le'));
    assert.deepEqual(readValue(key, `str${index}`).data, data, JSON.stringify(stored));
  });
});

test('expand: a REG_EXPAND_SZ with the variables it names replaced', () => {
  writeValue(key, 'expand', 'REG_EXPAND_SZ', '[%REGISTRY_ADDON_TEST_VAR%]');
  assert.deepEqual(readValue(key, 'expand', { expand: true }), {
    type: 'REG_EXPAND_SZ',
    data: `[${process.env.REGISTRY_ADDON_TEST_VAR ?? '%REGISTRY_ADDON_TEST_VAR%'}]`,
  });
  assert.equal(readValue(key, 'expand').data, '[%REGISTRY_ADDON_TEST_VAR%]');
  writeValue(key, 'plain', 'REG_SZ', '%PATH%');
  assert.equal(readValue(key, 'plain', { expand: true }).data, '%PATH%');
});

test('values of 1 MB and 16 MB read whole, alone and listed', () => {
  const sizes = [1 << 20, 16 << 20];
  const sub = `${key}\\large`;
  for (const size of sizes) {
    const data = Buffer.alloc(size, size & 0xff || 0x5a);
    data[size - 1] = 1;
    writeValue(sub, `b${size}`, 'REG_BINARY', data);
    assert.ok(readValue(sub, `b${size}`).data.equals(data));
  }
  const text = 'x'.repeat(1 << 19);
  writeValue(sub, 'text', 'REG_SZ', text);
  const listed = listValues(sub);
  assert.deepEqual(
    listed.map((v) => [v.name, v.type]),
    [
      [`b${sizes[0]}`, 'REG_BINARY'],
      [`b${sizes[1]}`, 'REG_BINARY'],
      ['text', 'REG_SZ'],
    ],
  );
  assert.deepEqual(
    listed.map((v) => v.data.length),
    [...sizes, text.length],
  );
  assert.equal(listed[2].data, text);
});

test('listValues: every value with its type, in the registry order; the default value by ""', () => {
  const sub = `${key}\\listed`;
  writeValue(sub, 'b', 'REG_DWORD', 2);
  writeValue(sub, '_x', 'REG_SZ', 'x');
  writeValue(sub, 'A', 'REG_MULTI_SZ', ['m']);
  writeValue(sub, '', 'REG_SZ', 'default');
  writeValue(sub, '\u00e9', 'REG_QWORD', 3n);
  writeValue(sub, 'raw', 99, Buffer.from([1]));
  assert.deepEqual(listValues(sub), [
    { name: '', type: 'REG_SZ', data: 'default' },
    { name: '_x', type: 'REG_SZ', data: 'x' },
    { name: 'A', type: 'REG_MULTI_SZ', data: ['m'] },
    { name: 'b', type: 'REG_DWORD', data: 2 },
    { name: 'raw', type: 99, data: Buffer.from([1]) },
    { name: '\u00e9', type: 'REG_QWORD', data: 3n },
  ]);
  assert.equal(listValues(`${sub}\\missing`), undefined);
  assert.deepEqual(
    listValues(key.replace(`\\${process.pid}`, `\\${process.pid}-empty`)),
    undefined,
  );
});

test('a value written again takes the new type and data; names match without regard to case', () => {
  writeValue(key, 'Again', 'REG_SZ', 'one');
  writeValue(key, 'again', 'REG_DWORD', 2);
  assert.deepEqual(readValue(key, 'AGAIN'), { type: 'REG_DWORD', data: 2 });
  assert.equal(listValues(key).filter((v) => v.name.toLowerCase() === 'again').length, 1);
});

test('removeValue: true when the value was there, false when it or its key was not', () => {
  writeValue(key, 'gone', 'REG_SZ', 'x');
  assert.equal(removeValue(key, 'GONE'), true);
  assert.equal(removeValue(key, 'gone'), false);
  assert.equal(readValue(key, 'gone'), undefined);
  assert.equal(removeValue(`${key}\\missing`, 'gone'), false);
  assert.equal(readValue(`${key}\\missing`, 'gone'), undefined);
});
