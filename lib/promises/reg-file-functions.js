'use strict';

// The .reg file functions as Promises, over the `promises` functions of registry_keys.node:
// arguments and options checked at once, the file read or written with fs.promises, parsing
// and applying or exporting on the libuv pool, results and errors as the synchronous
// functions give them.
const fs = require('node:fs/promises');
const { readOptions } = require('../keys/options');
const { describe } = require('../keys/value-types');
const { registryError, isRegistryFailure } = require('../keys/registry-error');
const { readFormat, fileText, parseError, pairs } = require('../reg-files');

const utf16Mark = Buffer.from([0xff, 0xfe]);

function regFilePromises(native) {
  async function importBytes(bytes, source, call, view) {
    // A file that cannot be read rejects with its own error, before the registry is involved.
    const data = await bytes;
    let done;
    try {
      done = await native.importRegFile(data, view);
    } catch (error) {
      if (typeof error.line === 'number') throw parseError(error, source, call);
      throw isRegistryFailure(error) ? registryError(error, error.path ?? source) : error;
    }
    const [keysCreated, keysRemoved, valuesWritten, valuesRemoved] = done;
    return {
      keysCreated,
      keysRemoved,
      valuesWritten: pairs(valuesWritten),
      valuesRemoved: pairs(valuesRemoved),
    };
  }

  return {
    exportKey(path, file, options) {
      if (file !== undefined && typeof file !== 'string') {
        throw new TypeError(`file must be a string or undefined: got ${describe(file)}`);
      }
      const { view } = readOptions(options, ['format']);
      const regedit4 = readFormat(options);
      const exported = native.exportKey(path, view, regedit4).catch((error) => {
        throw isRegistryFailure(error) ? registryError(error, error.path ?? path) : error;
      });
      return exported.then((bytes) =>
        file === undefined ? fileText(bytes) : fs.writeFile(file, bytes).then(() => undefined),
      );
    },
    importFile(file, options) {
      if (typeof file !== 'string') {
        throw new TypeError(`file must be a string: got ${describe(file)}`);
      }
      const { view } = readOptions(options, []);
      return importBytes(fs.readFile(file), file, 'importFile', view);
    },
    importText(text, options) {
      if (typeof text !== 'string') {
        throw new TypeError(`text must be a string: got ${describe(text)}`);
      }
      const { view } = readOptions(options, []);
      // UTF-16 carries every code unit of the string, unpaired surrogates included.
      const bytes = Buffer.concat([utf16Mark, Buffer.from(text, 'utf16le')]);
      return importBytes(bytes, '(text)', 'importText', view);
    },
  };
}

module.exports = { regFilePromises };
