'use strict';

const { loadNative } = require('./lib/native');
const { keyFunctions } = require('./lib/keys');
const { regFileFunctions } = require('./lib/reg-files');
const { RegistryError } = require('./lib/keys/registry-error');

const registry = loadNative('registry');
const keys = loadNative('registry_keys');

// The eight functions of registry.node, then the key functions and the .reg file functions of
// registry_keys.node.
module.exports = {
  ...registry,
  ...keyFunctions(keys),
  ...regFileFunctions(keys),
  RegistryError,
  promises: require('./lib/promises'),
  watch: require('./lib/watch').watch,
};
