'use strict';

// The options argument of the key functions: undefined or a plain object holding only the
// options the function takes. A misspelt option is an error, not a silent default.
const { describe } = require('./value-types');

function readOptions(options, allowed) {
  if (options === undefined) return { view: 64, expand: false, recursive: false };
  if (options === null || typeof options !== 'object' || Array.isArray(options)) {
    throw new TypeError(`options must be an object: got ${describe(options)}`);
  }
  for (const name of Object.keys(options)) {
    if (name !== 'view' && !allowed.includes(name)) {
      throw new TypeError(
        `unknown option '${name}'; this function takes ${['view', ...allowed].join(', ')}`,
      );
    }
  }
  return {
    view: readView(options.view),
    expand: readFlag(options.expand, 'expand'),
    recursive: readFlag(options.recursive, 'recursive'),
  };
}

function readView(view) {
  if (view === undefined) return 64;
  if (typeof view !== 'number')
    throw new TypeError(`options.view must be 64 or 32: got ${describe(view)}`);
  if (view !== 64 && view !== 32)
    throw new RangeError(`options.view must be 64 or 32: got ${view}`);
  return view;
}

function readFlag(flag, name) {
  if (flag === undefined) return false;
  if (typeof flag !== 'boolean')
    throw new TypeError(`options.${name} must be a boolean: got ${describe(flag)}`);
  return flag;
}

module.exports = { readOptions };
