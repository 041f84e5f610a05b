'use strict';

// The key functions' results, named from the flat lists registry_keys.node returns; shared by
// the synchronous and the Promise forms.
const { typeName } = require('./value-types');

// [name, type, data, name, type, data, ...] as [{ name, type, data }, ...].
function namedValues(flat) {
  if (flat === undefined) return undefined;
  const values = new Array(flat.length / 3);
  for (let i = 0, at = 0; at < flat.length; ++i, at += 3) {
    values[i] = { name: flat[at], type: typeName(flat[at + 1]), data: flat[at + 2] };
  }
  return values;
}

function typedValue(found) {
  return found === undefined ? undefined : { type: typeName(found[0]), data: found[1] };
}

function keyInformation(info) {
  if (info === undefined) return undefined;
  return { subKeys: info[0], values: info[1], lastWriteTime: new Date(info[2]) };
}

module.exports = { namedValues, typedValue, keyInformation };
