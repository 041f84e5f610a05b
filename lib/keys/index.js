'use strict';

// The key functions' public shape over the native ones of registry_keys.node: options read
// and checked, data encoded for its type, results given their names, registry failures
// thrown as RegistryError.
const { readOptions } = require('./options');
const { encodeData } = require('./encode-data');
const { typeNumber } = require('./value-types');
const { namedValues, typedValue, keyInformation } = require('./results');
const { registryError, isRegistryFailure } = require('./registry-error');

function keyFunctions(native) {
  // Runs the native call `call`, its failures reported about `path`.
  function run(path, call) {
    try {
      return call();
    } catch (error) {
      throw isRegistryFailure(error) ? registryError(error, path) : error;
    }
  }

  return {
    listKeys(path, options) {
      const { view } = readOptions(options, []);
      return run(path, () => native.listKeys(path, view));
    },
    listValues(path, options) {
      const { view } = readOptions(options, []);
      return namedValues(run(path, () => native.listValues(path, view)));
    },
    readValue(path, name, options) {
      const { view, expand } = readOptions(options, ['expand']);
      return typedValue(run(path, () => native.readValue(path, name, view, expand)));
    },
    keyInfo(path, options) {
      const { view } = readOptions(options, []);
      return keyInformation(run(path, () => native.keyInfo(path, view)));
    },
    createKey(path, options) {
      const { view } = readOptions(options, []);
      return run(path, () => native.createKey(path, view));
    },
    writeValue(path, name, type, data, options) {
      const { view } = readOptions(options, []);
      const number = typeNumber(type);
      const bytes = encodeData(number, data);
      run(path, () => native.writeValue(path, name, number, bytes, view));
    },
    removeValue(path, name, options) {
      const { view } = readOptions(options, []);
      return run(path, () => native.removeValue(path, name, view));
    },
    removeKey(path, options) {
      const { view, recursive } = readOptions(options, ['recursive']);
      return run(path, () => native.removeKey(path, view, recursive));
    },
  };
}

module.exports = { keyFunctions };
