'use strict';

// The registry's value type names by number; a type with no name is given as its number.
const typeNames = [
  'REG_NONE',
  'REG_SZ',
  'REG_EXPAND_SZ',
  'REG_BINARY',
  'REG_DWORD',
  'REG_DWORD_BIG_ENDIAN',
  'REG_LINK',
  'REG_MULTI_SZ',
  'REG_RESOURCE_LIST',
  'REG_FULL_RESOURCE_DESCRIPTOR',
  'REG_RESOURCE_REQUIREMENTS_LIST',
  'REG_QWORD',
];
const typeNumbers = new Map(typeNames.map((name, number) => [name, number]));

function typeName(number) {
  return number < typeNames.length ? typeNames[number] : number;
}

// The number of a type given by name or number; a TypeError or RangeError for anything else.
function typeNumber(type) {
  if (typeof type === 'string') {
    const number = typeNumbers.get(type);
    if (number === undefined) {
      throw new TypeError(
        `type must be a value type name (${typeNames.join(', ')}) or a number: got '${type}'`,
      );
    }
    return number;
  }
  if (typeof type !== 'number') {
    throw new TypeError(`type must be a value type name or a number: got ${describe(type)}`);
  }
  if (!Number.isInteger(type) || type < 0 || type > 0xffffffff) {
    throw new RangeError(`type must be an integer from 0 to 4294967295: got ${type}`);
  }
  return type;
}

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  return typeof value === 'object' ? 'an object' : typeof value;
}

module.exports = { typeNames, typeName, typeNumber, describe };
