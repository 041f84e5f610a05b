'use strict';

// The error a registry failure other than "not there" throws.
const codes = new Map([
  [2, ['ERROR_FILE_NOT_FOUND', 'The key or value does not exist']],
  [3, ['ERROR_PATH_NOT_FOUND', 'The path does not exist']],
  [5, ['ERROR_ACCESS_DENIED', 'Access is denied']],
  [6, ['ERROR_INVALID_HANDLE', 'The key handle is not valid']],
  [8, ['ERROR_NOT_ENOUGH_MEMORY', 'Not enough memory']],
  [13, ['ERROR_INVALID_DATA', 'The data is not valid']],
  [14, ['ERROR_OUTOFMEMORY', 'Not enough memory']],
  [29, ['ERROR_WRITE_FAULT', 'The registry file could not be written']],
  [32, ['ERROR_SHARING_VIOLATION', 'The registry file is in use by another process']],
  [87, ['ERROR_INVALID_PARAMETER', 'The path or name is not valid']],
  [161, ['ERROR_BAD_PATHNAME', 'The path is not valid']],
  [206, ['ERROR_FILENAME_EXCED_RANGE', 'The name is too long']],
  [998, ['ERROR_NOACCESS', 'Invalid access to memory']],
  [1009, ['ERROR_BADDB', 'The registry file is corrupt']],
  [1010, ['ERROR_BADKEY', 'The key is not valid']],
  [1011, ['ERROR_CANTOPEN', 'The key could not be opened']],
  [1012, ['ERROR_CANTREAD', 'The key could not be read']],
  [1013, ['ERROR_CANTWRITE', 'The key could not be written']],
  [1015, ['ERROR_REGISTRY_CORRUPT', 'The registry is corrupt']],
  [1016, ['ERROR_REGISTRY_IO_FAILED', 'The registry could not be read or written']],
  [1018, ['ERROR_KEY_DELETED', 'The key was removed meanwhile']],
  [1020, ['ERROR_KEY_HAS_CHILDREN', 'The key has sub-keys']],
  [1021, ['ERROR_CHILD_MUST_BE_VOLATILE', 'A key under a volatile key must be volatile']],
]);

class RegistryError extends Error {
  constructor(message, { code, errno, syscall, path }) {
    super(message);
    this.name = 'RegistryError';
    this.code = code;
    this.errno = errno;
    this.syscall = syscall;
    this.path = path;
  }
}

// The prefix the Linux layer uses: WINEPREFIX, else ~/.wine.
function winePrefix() {
  return process.env.WINEPREFIX || require('node:path').join(require('node:os').homedir(), '.wine');
}

function wineserverAdvice(path) {
  const prefix = winePrefix();
  return (
    `Cannot write ${path}: a wineserver is running for the Wine prefix ${prefix}, and the registry ` +
    `files are written only while none runs. Stop it (WINEPREFIX=${prefix} wineserver -k) or wait ` +
    `until it exits (wineserver -w), then retry`
  );
}

// Paths longer than this are shortened in messages; the error's `path` keeps them whole.
const longestPathShown = 200;

function shown(path) {
  return path.length <= longestPathShown ? path : `${path.slice(0, longestPathShown)}...`;
}

// The RegistryError for the native error `error` (an Error with errno and syscall) about `path`.
function registryError(error, path) {
  const { errno, syscall } = error;
  const [code, description] = codes.get(errno) ?? [`ERROR_${errno}`, `Win32 error ${errno}`];
  let message = `${description}: ${shown(path)} (${syscall} ${code})`;
  if (syscall === 'RegDeleteKeyExW' && errno === 5) {
    message = `Cannot remove ${shown(path)}: it has sub-keys, or access is denied; pass { recursive: true } to remove its whole tree (${syscall} ${code})`;
  } else if (errno === 32 && process.platform === 'linux') {
    message = `${wineserverAdvice(shown(path))} (${syscall} ${code})`;
  } else if (errno === 3 && process.platform === 'linux') {
    message = `Cannot write ${shown(path)}: ${winePrefix()} is not a Wine prefix (it holds no system.reg) (${syscall} ${code})`;
  }
  return new RegistryError(message, { code, errno, syscall, path });
}

// Errors of the native key functions that carry a Win32 status become RegistryErrors.
function isRegistryFailure(error) {
  return (
    error instanceof Error && typeof error.errno === 'number' && typeof error.syscall === 'string'
  );
}

module.exports = { RegistryError, registryError, isRegistryFailure };
