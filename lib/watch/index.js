'use strict';

// watch(path, options?, listener?): a KeyWatcher of the key at `path`, which emits 'change'
// with { type, key } once per burst of changes, and 'error'. options: { subtree, view }.
const { loadNative } = require('../native');
const { keyFunctions } = require('../keys');
const { describe } = require('../keys/value-types');
const { readOptions } = require('../keys/options');
const { KeyWatcher } = require('./key-watcher');

const native = loadNative('registry_keys');
const keys = keyFunctions(native);
const promises = require('../promises');
const { KeyNotifications } = require('./key-notifications');
const { HiveFiles } = require('./hive-files');

function watchOptions(options) {
  if (options === undefined) return { subtree: false, view: 64 };
  if (options === null || typeof options !== 'object' || Array.isArray(options)) {
    throw new TypeError(`options must be an object: got ${describe(options)}`);
  }
  for (const name of Object.keys(options)) {
    if (name !== 'subtree' && name !== 'view') {
      throw new TypeError(`unknown option '${name}'; watch takes subtree, view`);
    }
  }
  const { subtree = false } = options;
  if (typeof subtree !== 'boolean')
    throw new TypeError(`options.subtree must be a boolean: got ${describe(subtree)}`);
  const { view } = readOptions({ view: options.view }, []);
  return { subtree, view };
}

function watch(path, options, listener) {
  if (typeof options === 'function' && listener === undefined)
    [options, listener] = [undefined, options];
  if (listener !== undefined && typeof listener !== 'function') {
    throw new TypeError(`listener must be a function: got ${describe(listener)}`);
  }
  if (typeof path !== 'string') throw new TypeError(`path must be a string: got ${describe(path)}`);
  const settings = watchOptions(options);
  const source =
    process.platform === 'win32'
      ? new KeyNotifications({ KeyNotifier: native.KeyNotifier, promises }, path, settings)
      : new HiveFiles({ keys, promises }, path, settings);
  // The source checks the path as the key functions do, before it watches anything.
  const watcher = new KeyWatcher(path, source);
  if (listener) watcher.on('change', listener);
  return watcher;
}

module.exports = { watch, KeyWatcher };
