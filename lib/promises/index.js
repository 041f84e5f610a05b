'use strict';

// Every function of the package returning a Promise, as fs.promises does for fs: the eight
// functions of registry.node (their native Promise variants take and give exactly what they
// do), the key functions and the .reg file functions. The native variants live in registry_keys.node; registry.node is
// not touched.
const { loadNative } = require('../native');
const { keyPromises } = require('./key-functions');
const { regFilePromises } = require('./reg-file-functions');
const { RegistryError } = require('../keys/registry-error');

const native = loadNative('registry_keys').promises;

const eight = [
  'getString',
  'getKeyValues',
  'getUInt32',
  'setUInt32',
  'setString',
  'getRegistryKeyName',
  'setBinaryValue',
  'deleteKey',
];

module.exports = {
  ...Object.fromEntries(eight.map((name) => [name, native[name]])),
  ...keyPromises(native),
  ...regFilePromises(native),
  RegistryError,
};
