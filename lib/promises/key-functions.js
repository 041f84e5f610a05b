'use strict';

// The key functions as Promises, over the `promises` functions of registry_keys.node: options,
// type and data are read and checked at once (a wrong argument throws before any Promise is
// made), the registry work runs on the libuv pool, results take the shape the synchronous
// functions give, and registry failures reject with the same RegistryError.
const { readOptions } = require('../keys/options');
const { encodeData } = require('../keys/encode-data');
const { typeNumber } = require('../keys/value-types');
const { namedValues, typedValue, keyInformation } = require('../keys/results');
const { registryError, isRegistryFailure } = require('../keys/registry-error');

function keyPromises(native) {
  // The native call's Promise, its failures reported about `path`.
  function settle(path, promise, shape) {
    const failed = (error) => {
      throw isRegistryFailure(error) ? registryError(error, path) : error;
    };
    return shape ? promise.then(shape, failed) : promise.catch(failed);
  }

  return {
    listKeys(path, options) {
      const { view } = readOptions(options, []);
      return settle(path, native.listKeys(path, view));
    },
    listValues(path, options) {
      const { view } = readOptions(options, []);
      return settle(path, native.listValues(path, view), namedValues);
    },
    readValue(path, name, options) {
      const { view, expand } = readOptions(options, ['expand']);
      return settle(path, native.readValue(path, name, view, expand), typedValue);
    },
    keyInfo(path, options) {
      const { view } = readOptions(options, []);
      return settle(path, native.keyInfo(path, view), keyInformation);
    },
    createKey(path, options) {
      const { view } = readOptions(options, []);
      return settle(path, native.createKey(path, view));
    },
    writeValue(path, name, type, data, options) {
      const { view } = readOptions(options, []);
      const number = typeNumber(type);
      const bytes = encodeData(number, data);
      return settle(path, native.writeValue(path, name, number, bytes, view));
    },
    removeValue(path, name, options) {
      const { view } = readOptions(options, []);
      return settle(path, native.removeValue(path, name, view));
    },
    removeKey(path, options) {
      const { view, recursive } = readOptions(options, ['recursive']);
      return settle(path, native.removeKey(path, view, recursive));
    },
  };
}

module.exports = { keyPromises };
