'use strict';

// The bytes writeValue stores for data of a type, checked against the type first: a wrong
// kind of data is a TypeError, a number out of the type's range a RangeError. A Buffer (or any
// Uint8Array) is stored as it is, whatever the type.
const { describe } = require('./value-types');

const REG_SZ = 1;
const REG_EXPAND_SZ = 2;
const REG_DWORD = 4;
const REG_DWORD_BIG_ENDIAN = 5;
const REG_MULTI_SZ = 7;
const REG_QWORD = 11;
const largestQword = 0xffffffffffffffffn;

function wrongKind(expected, data) {
  return new TypeError(
    `data must be ${expected} for this type, or a Buffer: got ${describe(data)}`,
  );
}

function stringBytes(data) {
  if (typeof data !== 'string') throw wrongKind('a string', data);
  return Buffer.from(`${data}\0`, 'utf16le');
}

// Each string and its NUL, then the NUL that ends the list.
function stringListBytes(data) {
  if (!Array.isArray(data)) throw wrongKind('an array of strings', data);
  for (const item of data) {
    if (typeof item !== 'string') throw wrongKind('an array of strings', data);
    if (item === '')
      throw new TypeError('data must not hold empty strings: the list would end there');
    if (item.includes('\0')) throw new TypeError('data strings must not contain U+0000');
  }
  return Buffer.from(`${data.map((item) => `${item}\0`).join('')}\0`, 'utf16le');
}

function dwordBytes(data, bigEndian) {
  if (typeof data !== 'number') throw wrongKind('a number', data);
  if (!Number.isInteger(data) || data < 0 || data > 0xffffffff) {
    throw new RangeError(`data must be an integer from 0 to 4294967295: got ${data}`);
  }
  const bytes = Buffer.alloc(4);
  if (bigEndian) bytes.writeUInt32BE(data);
  else bytes.writeUInt32LE(data);
  return bytes;
}

function qwordBytes(data) {
  if (typeof data === 'number') {
    if (!Number.isSafeInteger(data) || data < 0) {
      throw new RangeError(
        `data must be a bigint, or an integer from 0 to ${Number.MAX_SAFE_INTEGER}: got ${data}`,
      );
    }
    data = BigInt(data);
  }
  if (typeof data !== 'bigint') throw wrongKind('a bigint', data);
  if (data < 0n || data > largestQword) {
    throw new RangeError(`data must be a bigint from 0 to ${largestQword}: got ${data}`);
  }
  const bytes = Buffer.alloc(8);
  bytes.writeBigUInt64LE(data);
  return bytes;
}

function encodeData(type, data) {
  if (data instanceof Uint8Array) {
    return Buffer.isBuffer(data)
      ? data
      : Buffer.from(data.buffer, data.byteOffset, data.byteLength);
  }
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return stringBytes(data);
    case REG_MULTI_SZ:
      return stringListBytes(data);
    case REG_DWORD:
      return dwordBytes(data, false);
    case REG_DWORD_BIG_ENDIAN:
      return dwordBytes(data, true);
    case REG_QWORD:
      return qwordBytes(data);
    default:
      throw wrongKind('a Buffer', data);
  }
}

module.exports = { encodeData };
