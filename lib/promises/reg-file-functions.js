'use strict';

// The .reg file functions as Promises, over the `promises` functions of registry_keys.node:
// arguments and options checked at once, the file read or written with fs.promises, parsing
// and applying or exporting on the libuv pool, results and errors as the synchronous
// functions give them.
const fs = require('node:fs/promises');
const { readOptions } = require('../keys/options');
const {
  readFormat,
  fileText,
  importSummary,
  exportError,
  importError,
  textBytes,
  checkFileArgument,
  checkTextArgument,
} = require('../reg-files');

function regFilePromises(native) {
  async function importBytes(bytes, source, call, view) {
    // A file that cannot be read rejects with its own error, before the registry is involved.
    const data = await bytes;
    try {
      return importSummary(await native.importRegFile(data, view));
    } catch (error) {
      throw importError(error, source, call);
    }
  }

  return {
    exportKey(path, file, options) {
      checkFileArgument(file, true);
      const { view } = readOptions(options, ['format']);
      const regedit4 = readFormat(options);
      const exported = native.exportKey(path, view, regedit4).catch((error) => {
        throw exportError(error, path);
      });
      return exported.then((bytes) =>
        file === undefined ? fileText(bytes) : fs.writeFile(file, bytes).then(() => undefined),
      );
    },
    importFile(file, options) {
      checkFileArgument(file, false);
      const { view } = readOptions(options, []);
      return importBytes(fs.readFile(file), file, 'importFile', view);
    },
    importText(text, options) {
      checkTextArgument(text);
      const { view } = readOptions(options, []);
      return importBytes(textBytes(text), '(text)', 'importText', view);
    },
  };
}

module.exports = { regFilePromises };
