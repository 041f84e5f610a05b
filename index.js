'use strict';

const { loadNative } = require('./lib/native');
const { keyFunctions } = require('./lib/keys');
const { RegistryError } = require('./lib/keys/registry-error');

// The eight functions of registry.node, then the key functions of registry_keys.node.
module.exports = {
  ...loadNative('registry.node'),
  ...keyFunctions(loadNative('registry_keys.node')),
  RegistryError,
};
