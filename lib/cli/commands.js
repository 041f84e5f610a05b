'use strict';

// The commands: their arguments and what each does. A command returns its exit status (0 done,
// 1 value or key absent, or write refused), the JSON answer for --json, and the line for stdout
// when it prints one (reads) or for stderr when it failed.
const registry = require('../..');
const { hasRootPrefix, listedRoot, searchedPaths } = require('./paths');
const { readString, readNumber, readAny, write } = require('./values');
const { storedValue, isString, notReadBy } = require('./stored-value');
const { refusalReason } = require('./refusal');
const { whereLooked } = require('./prefix');
const { UsageError } = require('./usage-error');
const { keyCommands } = require('./key-commands');
const { regFileCommands } = require('./reg-file-commands');

// Text for one value in a listing: numbers as they are, text quoted so that NULs and line
// breaks stay visible.
const shown = (value) => (typeof value === 'number' ? String(value) : JSON.stringify(value));

const valueLabel = (name) => (name ? `value "${name}"` : 'default value');

// The answer of a read by `command`, which tries `roots` roots for a path without a prefix.
// A miss says what is stored there instead, if anything.
function found(command, roots, path, name, value, text) {
  if (value !== undefined) return { status: 0, json: { path, name, value }, text };
  const stored = storedValue(searchedPaths(path, roots), name);
  const what = stored === undefined ? 'no' : 'the';
  const why = stored === undefined ? whereLooked() : ` ${notReadBy(command, stored)}`;
  return {
    status: 1,
    json: { path, name, value: null, ...(stored && { type: stored.type }) },
    error: `${what} ${valueLabel(name)} under ${path}${why}`,
  };
}

// The strings of a REG_MULTI_SZ as getString gives them: each followed by a NUL.
function multiStrings(text) {
  if (text === '') return [];
  return (text.endsWith('\0') ? text.slice(0, -1) : text).split('\0');
}

function writable(path) {
  if (!hasRootPrefix(path)) {
    throw new UsageError(
      `a path to change must begin with HKEY_CURRENT_USER\\, HKEY_LOCAL_MACHINE\\ or HKEY_CLASSES_ROOT\\: ${path}`,
    );
  }
  return path;
}

// The answer of a write or delete that `done` says succeeded or not; a refusal says why when
// that can be told.
function changed(verb, path, name, done, valueName) {
  const json = { path, name, [verb === 'write' ? 'written' : 'deleted']: done };
  if (done) return { status: 0, json };
  const reason = refusalReason(path, valueName);
  const refused = `the registry refused to ${verb} ${valueLabel(name)} under ${path}`;
  return {
    status: 1,
    json: { ...json, ...(reason && { reason }) },
    error: reason ? `${refused}: ${reason}` : refused,
  };
}

// Why the key that `list` lists cannot be listed, or undefined when it can: getKeyValues gives
// empty lists for a missing key as for an empty one, keyInfo tells them apart.
function unlistable(path) {
  try {
    return registry.keyInfo(listedRoot(path)) === undefined
      ? `no key ${path}${whereLooked()}`
      : undefined;
  } catch (error) {
    if (error instanceof registry.RegistryError) return error.message;
    throw error;
  }
}

const commands = {
  get: {
    args: ['PATH', 'NAME'],
    run([path, name]) {
      const value = readString(path, name);
      if (value === undefined) return found('get', 3, path, name, value);
      const stored = storedValue(searchedPaths(path, 3), name, isString);
      if (stored?.type !== 'REG_MULTI_SZ') return found('get', 3, path, name, value, value);
      // One string a line; --json gives the list.
      const strings = multiStrings(value);
      return found(
        'get',
        3,
        path,
        name,
        strings,
        strings.length > 0 ? strings.join('\n') : undefined,
      );
    },
  },
  'get-number': {
    args: ['PATH', 'NAME'],
    run([path, name]) {
      const value = readNumber(path, name);
      return found('get-number', 2, path, name, value, String(value));
    },
  },
  list: {
    args: ['PATH'],
    run([path]) {
      const error = unlistable(path);
      if (error) return { status: 1, json: { path, values: null }, error };
      const [names, data] = registry.getKeyValues(path);
      const root = listedRoot(path);
      // Data that reads neither as a number nor as text (other types, long values) is shown
      // as the listing gives it.
      const values = names.map((name, i) => ({ name, value: readAny(root, name) ?? data[i] }));
      const labels = values.map(({ name }) => (name === '' ? '(default)' : name));
      const width = Math.max(0, ...labels.map((label) => label.length));
      const lines = values.map(({ value }, i) => `${labels[i].padEnd(width)}  ${shown(value)}`);
      // An empty listing prints nothing, not an empty line.
      const text = lines.length > 0 ? lines.join('\n') : undefined;
      return { status: 0, json: { path, values }, text };
    },
  },
  set: {
    args: ['PATH', 'NAME', 'VALUE'],
    typed: true,
    run([path, name, value], type) {
      return changed('write', path, name, write(writable(path), name, value, type), name);
    },
  },
  delete: {
    args: ['PATH', 'NAME'],
    run([path, name]) {
      // deleteKey answers true when the value is gone afterwards, also when it was never there.
      return changed('delete', path, name, registry.deleteKey(writable(path), name));
    },
  },
  'key-name': {
    args: ['SETTING'],
    run([setting]) {
      const name = registry.getRegistryKeyName(setting);
      return { status: 0, json: { setting, name }, text: name };
    },
  },
  'get-setting': {
    args: ['PATH', 'SETTING'],
    run([path, setting]) {
      const name = registry.getRegistryKeyName(setting);
      const value = readAny(path, name);
      return found('get-setting', 3, path, name, value, String(value));
    },
  },
  'set-setting': {
    args: ['PATH', 'SETTING', 'VALUE'],
    typed: true,
    run([path, setting, value], type) {
      const name = registry.getRegistryKeyName(setting);
      return changed('write', path, name, write(writable(path), name, value, type), name);
    },
  },
  ...keyCommands,
  ...regFileCommands,
};

module.exports = { commands };
