'use strict';

// .reg files over registry_keys.node: exportKey writes a key's tree as regedit does, importFile
// and importText apply a file. The native side parses the whole file before it changes
// anything, then applies it in one registry batch (on Linux, one durable replace per hive).
const fs = require('node:fs');
const { readOptions } = require('../keys/options');
const { describe } = require('../keys/value-types');
const { RegistryError, registryError, isRegistryFailure } = require('../keys/registry-error');

const utf16Mark = Buffer.from([0xff, 0xfe]);

function readFormat(options) {
  const format = options === undefined ? undefined : options.format;
  if (format === undefined || format === 'regedit5') return false;
  if (format === 'regedit4') return true;
  const got = typeof format === 'string' ? `'${format}'` : describe(format);
  throw new RangeError(`options.format must be 'regedit5' or 'regedit4': got ${got}`);
}

// The text of a file's bytes: UTF-16LE after its byte order mark, or UTF-8.
function fileText(bytes) {
  if (bytes.subarray(0, 2).equals(utf16Mark)) return bytes.subarray(2).toString('utf16le');
  return bytes.toString('utf8');
}

// A file that does not parse: the line and what is wrong with it.
function parseError(error, source, call) {
  const message = `Not a valid .reg file: ${source}, line ${error.line}: ${error.message}`;
  const failure = new RegistryError(message, {
    code: 'ERROR_INVALID_DATA',
    errno: 13,
    syscall: call,
    path: source,
  });
  failure.line = error.line;
  return failure;
}

function pairs(flat) {
  const list = [];
  for (let i = 0; i < flat.length; i += 2) list.push({ key: flat[i], name: flat[i + 1] });
  return list;
}

// What an import did, from the module's four lists.
function importSummary([keysCreated, keysRemoved, valuesWritten, valuesRemoved]) {
  return {
    keysCreated,
    keysRemoved,
    valuesWritten: pairs(valuesWritten),
    valuesRemoved: pairs(valuesRemoved),
  };
}

// The error a failed export throws: a RegistryError for a registry failure, anything else as it
// is.
function exportError(error, path) {
  return isRegistryFailure(error) ? registryError(error, error.path ?? path) : error;
}

// The error a failed import throws: a RegistryError for a registry failure, a parse error with
// its line for a file that does not parse (a plain Error with a line; some runtimes give every
// error a line, so the registry failure is told first and argument errors keep their type).
function importError(error, source, call) {
  if (isRegistryFailure(error)) return registryError(error, error.path ?? source);
  if (error.constructor === Error && typeof error.line === 'number') {
    return parseError(error, source, call);
  }
  return error;
}

// A text as the bytes of a UTF-16LE file: UTF-16 carries every code unit of the string,
// unpaired surrogates included.
function textBytes(text) {
  return Buffer.concat([utf16Mark, Buffer.from(text, 'utf16le')]);
}

function checkFileArgument(file, optional) {
  if (typeof file === 'string' || (optional && file === undefined)) return;
  const expected = optional ? 'a string or undefined' : 'a string';
  throw new TypeError(`file must be ${expected}: got ${describe(file)}`);
}

function checkTextArgument(text) {
  if (typeof text !== 'string') throw new TypeError(`text must be a string: got ${describe(text)}`);
}

function regFileFunctions(native) {
  function importBytes(bytes, source, call, options) {
    const { view } = readOptions(options, []);
    try {
      return importSummary(native.importRegFile(bytes, view));
    } catch (error) {
      throw importError(error, source, call);
    }
  }

  return {
    exportKey(path, file, options) {
      checkFileArgument(file, true);
      const { view } = readOptions(options, ['format']);
      const regedit4 = readFormat(options);
      let bytes;
      try {
        bytes = native.exportKey(path, view, regedit4);
      } catch (error) {
        throw exportError(error, path);
      }
      if (file === undefined) return fileText(bytes);
      fs.writeFileSync(file, bytes);
      return undefined;
    },
    importFile(file, options) {
      checkFileArgument(file, false);
      return importBytes(fs.readFileSync(file), file, 'importFile', options);
    },
    importText(text, options) {
      checkTextArgument(text);
      return importBytes(textBytes(text), '(text)', 'importText', options);
    },
  };
}

// The helpers are shared with the Promise variants (lib/promises).
module.exports = {
  regFileFunctions,
  readFormat,
  fileText,
  importSummary,
  exportError,
  importError,
  textBytes,
  checkFileArgument,
  checkTextArgument,
};
