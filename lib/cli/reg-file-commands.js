'use strict';

// The .reg file commands: export a key's tree, import a file. A registry failure or a file
// that does not parse exits 1 with the RegistryError's message.
const registry = require('../..');
const { UsageError } = require('./usage-error');

function failed(json, error) {
  if (error instanceof TypeError) throw new UsageError(error.message);
  if (!(error instanceof registry.RegistryError)) throw error;
  return {
    status: 1,
    json: { ...json, error: error.code, line: error.line },
    error: error.message,
  };
}

const regFileCommands = {
  export: {
    args: ['PATH', '[FILE]'],
    run([path, file]) {
      try {
        if (file !== undefined) {
          registry.exportKey(path, file);
          return { status: 0, json: { path, file } };
        }
        // On a terminal, lines end as the terminal's do; a file keeps regedit's CR LF.
        const text = registry.exportKey(path).replace(/\r\n/g, '\n').replace(/\n$/, '');
        return { status: 0, json: { path, text }, text };
      } catch (error) {
        return failed({ path, file }, error);
      }
    },
  },
  import: {
    args: ['FILE'],
    run([file]) {
      try {
        const done = registry.importFile(file);
        const text =
          `${done.keysCreated.length} keys created, ${done.keysRemoved.length} removed, ` +
          `${done.valuesWritten.length} values written, ${done.valuesRemoved.length} removed`;
        return { status: 0, json: { file, ...done }, text };
      } catch (error) {
        return failed({ file }, error);
      }
    },
  },
};

module.exports = { regFileCommands };
