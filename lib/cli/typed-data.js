'use strict';

// Typed data on the command line: parsed from one argument by type, and shown as text or JSON.
// Numbers are decimal or 0x hexadecimal; a REG_MULTI_SZ is a JSON array of strings; bytes are
// hexadecimal, optionally separated by spaces or commas.
const { typeNames } = require('../keys/value-types');
const { UsageError } = require('./usage-error');

// A type name in any letter case, with or without REG_, or a type number.
function parseType(text) {
  const upper = text.toUpperCase();
  const name = typeNames.find((known) => known === upper || known === `REG_${upper}`);
  if (name !== undefined) return name;
  if (/^(\d+|0x[0-9a-f]+)$/i.test(text) && Number(text) <= 0xffffffff) return Number(text);
  throw new UsageError(
    `--type must be a value type (REG_SZ, REG_DWORD, ...) or a number, not ${JSON.stringify(text)}`,
  );
}

function parseInteger(text, largest) {
  if (!/^(\d+|0x[0-9a-f]+)$/i.test(text) || BigInt(text) > largest) {
    throw new UsageError(`not a number from 0 to ${largest}: ${JSON.stringify(text)}`);
  }
  return BigInt(text);
}

function parseBytes(text) {
  const digits = text.replace(/[\s,]/g, '');
  if (!/^([0-9a-f]{2})*$/i.test(digits))
    throw new UsageError(`not hexadecimal bytes: ${JSON.stringify(text)}`);
  return Buffer.from(digits, 'hex');
}

function parseList(text) {
  let list;
  try {
    list = JSON.parse(text);
  } catch {
    list = undefined;
  }
  if (!Array.isArray(list) || !list.every((item) => typeof item === 'string')) {
    throw new UsageError(
      `a REG_MULTI_SZ is given as a JSON array of strings, such as '["a","b"]': ${text}`,
    );
  }
  return list;
}

function parseData(type, text) {
  const typeName = parseType(type);
  switch (typeName) {
    case 'REG_SZ':
    case 'REG_EXPAND_SZ':
      return { typeName, data: text };
    case 'REG_MULTI_SZ':
      return { typeName, data: parseList(text) };
    case 'REG_DWORD':
    case 'REG_DWORD_BIG_ENDIAN':
      return { typeName, data: Number(parseInteger(text, 0xffffffffn)) };
    case 'REG_QWORD':
      return { typeName, data: parseInteger(text, 0xffffffffffffffffn) };
    default:
      return { typeName, data: parseBytes(text) };
  }
}

const hex = (bytes, separator) =>
  [...bytes].map((byte) => byte.toString(16).padStart(2, '0')).join(separator);

// Text for data: strings as they are (quoted in listings), lists one item a line (quoted and
// comma-separated in listings), numbers in decimal, bytes in hexadecimal.
function dataText(type, data, listSeparator) {
  const listing = listSeparator !== '\n';
  if (Buffer.isBuffer(data)) return hex(data, ' ');
  if (Array.isArray(data))
    return listing ? data.map((item) => JSON.stringify(item)).join(', ') : data.join('\n');
  if (typeof data === 'string') return listing ? JSON.stringify(data) : data;
  return String(data);
}

// JSON for data: a bigint as its decimal text, bytes as hexadecimal text.
function dataJson(data) {
  if (Buffer.isBuffer(data)) return hex(data, '');
  if (typeof data === 'bigint') return String(data);
  return data;
}

module.exports = { parseData, dataText, dataJson };
