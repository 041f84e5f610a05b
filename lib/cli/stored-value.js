'use strict';

// What a value name holds, type included. The eight functions cannot tell a type: when a reader
// finds nothing, or a string of several parts, readValue says what is stored there.
const registry = require('../..');

const stringTypes = new Set(['REG_SZ', 'REG_EXPAND_SZ', 'REG_MULTI_SZ']);
const isString = (value) => stringTypes.has(value.type);
// What getUInt32 reads: a REG_DWORD, or a REG_BINARY of 4 bytes.
const isNumber = (value) =>
  (value.type === 'REG_DWORD' && typeof value.data === 'number') ||
  (value.type === 'REG_BINARY' && value.data.length === 4);

// The first value `name` under `paths` (tried in order) that `accepts` takes, as
// { type, data }, or undefined. A key that cannot be opened tells nothing and is passed over.
function storedValue(paths, name, accepts = () => true) {
  for (const path of paths) {
    let value;
    try {
      value = registry.readValue(path, name);
    } catch (error) {
      if (error instanceof registry.RegistryError) continue;
      throw error;
    }
    if (value !== undefined && accepts(value)) return value;
  }
  return undefined;
}

// "REG_DWORD", "REG_BINARY of 3 bytes", "value of type 4660".
function describe({ type, data }) {
  const name = typeof type === 'number' ? `value of type ${type}` : type;
  return Buffer.isBuffer(data) ? `${name} of ${data.length} bytes` : name;
}

// Why `command` did not read the stored `value`, and which command does.
function notReadBy(command, value) {
  const what = describe(value);
  if (isString(value) && command === 'get-number') return `is a ${what}: use get`;
  if (isString(value)) return `is a ${what} longer than ${command} reads (4096 bytes)`;
  if (isNumber(value) && command === 'get') return `is a ${what}: use get-number`;
  return `is a ${what}, which ${command} does not read`;
}

module.exports = { storedValue, isString, notReadBy };
