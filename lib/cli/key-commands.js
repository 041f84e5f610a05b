'use strict';

// The commands over the key functions: sub-keys, typed values, key creation and removal, key
// information. Each returns its exit status (0 done, 1 absent or refused by the registry),
// the JSON answer for --json, and the text for stdout or the error for stderr.
const registry = require('../..');
const { UsageError } = require('./usage-error');
const { whereLooked } = require('./prefix');
const { parseData, dataText, dataJson } = require('./typed-data');

// Runs `call`; an argument the functions refuse is a usage error, a registry failure exit 1.
function attempt(json, call) {
  try {
    return call();
  } catch (error) {
    if (error instanceof TypeError || error instanceof RangeError)
      throw new UsageError(error.message);
    if (error instanceof registry.RegistryError) {
      const message = error.message.replace('pass { recursive: true }', 'use --recursive');
      return { status: 1, json: { ...json, error: error.code }, error: message };
    }
    throw error;
  }
}

const absent = (json, what) => ({ status: 1, json, error: `${what}${whereLooked()}` });
const viewOf = (flags) => (flags.view === undefined ? {} : { view: parseView(flags.view) });

function parseView(text) {
  if (text !== '32' && text !== '64')
    throw new UsageError(`--view must be 32 or 64, not ${JSON.stringify(text)}`);
  return Number(text);
}

function valueLine({ name, type, data }, width) {
  const label = name === '' ? '(default)' : name;
  return `${label.padEnd(width)}  ${String(type).padEnd(20)}  ${dataText(type, data, ' ')}`;
}

const keyCommands = {
  keys: {
    args: ['PATH'],
    flags: ['view'],
    run([path], flags) {
      return attempt({ path }, () => {
        const keys = registry.listKeys(path, viewOf(flags));
        if (keys === undefined) return absent({ path, keys: null }, `no key ${path}`);
        return {
          status: 0,
          json: { path, keys },
          text: keys.length > 0 ? keys.join('\n') : undefined,
        };
      });
    },
  },
  values: {
    args: ['PATH'],
    flags: ['view'],
    run([path], flags) {
      return attempt({ path }, () => {
        const values = registry.listValues(path, viewOf(flags));
        if (values === undefined) return absent({ path, values: null }, `no key ${path}`);
        const width = Math.max(0, ...values.map(({ name }) => (name === '' ? 9 : name.length)));
        const json = {
          path,
          values: values.map((value) => ({ ...value, data: dataJson(value.data) })),
        };
        const text =
          values.length > 0 ? values.map((value) => valueLine(value, width)).join('\n') : undefined;
        return { status: 0, json, text };
      });
    },
  },
  'get-value': {
    args: ['PATH', 'NAME'],
    flags: ['view', 'expand'],
    run([path, name], flags) {
      return attempt({ path, name }, () => {
        const value = registry.readValue(path, name, {
          ...viewOf(flags),
          expand: flags.expand === true,
        });
        if (value === undefined)
          return absent({ path, name, type: null, data: null }, `no value "${name}" under ${path}`);
        const json = { path, name, type: value.type, data: dataJson(value.data) };
        return { status: 0, json, text: dataText(value.type, value.data, '\n') };
      });
    },
  },
  'set-value': {
    args: ['PATH', 'NAME', 'DATA'],
    typed: true,
    flags: ['view'],
    run([path, name, text], flags, type = 'REG_SZ') {
      const { typeName, data } = parseData(type, text);
      return attempt({ path, name }, () => {
        registry.writeValue(path, name, typeName, data, viewOf(flags));
        return { status: 0, json: { path, name, type: typeName, written: true } };
      });
    },
  },
  'remove-value': {
    args: ['PATH', 'NAME'],
    flags: ['view'],
    run([path, name], flags) {
      return attempt({ path, name }, () => {
        const removed = registry.removeValue(path, name, viewOf(flags));
        const json = { path, name, removed };
        return removed ? { status: 0, json } : absent(json, `no value "${name}" under ${path}`);
      });
    },
  },
  'create-key': {
    args: ['PATH'],
    flags: ['view'],
    run([path], flags) {
      return attempt({ path }, () => {
        const created = registry.createKey(path, viewOf(flags));
        return { status: 0, json: { path, created }, text: created ? 'created' : 'exists' };
      });
    },
  },
  'remove-key': {
    args: ['PATH'],
    flags: ['view', 'recursive'],
    run([path], flags) {
      return attempt({ path }, () => {
        const removed = registry.removeKey(path, {
          ...viewOf(flags),
          recursive: flags.recursive === true,
        });
        const json = { path, removed };
        return removed ? { status: 0, json } : absent(json, `no key ${path}`);
      });
    },
  },
  info: {
    args: ['PATH'],
    flags: ['view'],
    run([path], flags) {
      return attempt({ path }, () => {
        const info = registry.keyInfo(path, viewOf(flags));
        if (info === undefined) return absent({ path, subKeys: null }, `no key ${path}`);
        const json = {
          path,
          subKeys: info.subKeys,
          values: info.values,
          lastWriteTime: info.lastWriteTime.toISOString(),
        };
        const text = `sub-keys    ${json.subKeys}\nvalues      ${json.values}\nlast write  ${json.lastWriteTime}`;
        return { status: 0, json, text };
      });
    },
  },
};

module.exports = { keyCommands };
