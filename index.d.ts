// Types of registry-addon: eight synchronous functions over the Windows registry (on Linux, the
// registry files of the Wine prefix in WINEPREFIX, else ~/.wine).
//
// Paths begin with one of the root prefixes "HKEY_CURRENT_USER\\", "HKEY_LOCAL_MACHINE\\" or
// "HKEY_CLASSES_ROOT\\", in any ASCII letter case; a prefix alone names the root key itself.
// What a path without a prefix means depends on the function. A path or value name holding
// U+0000 makes no registry call. Registry failures never throw: they give the default, false
// or empty lists. Only an argument that is missing or of the wrong type throws a TypeError;
// nothing is coerced.

/**
 * Reads a string value: REG_SZ, REG_EXPAND_SZ (expanded with the process environment) or
 * REG_MULTI_SZ (its strings with the NUL after each, only the final NUL dropped). Data not
 * ending in NUL keeps its last character. Values of up to 4096 bytes (2047 characters and the
 * terminator) are read; a longer one counts as absent.
 *
 * Without a prefix, the path is tried under HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE, then
 * HKEY_CLASSES_ROOT; the first that holds the value wins.
 *
 * @param path Registry path of the key.
 * @param name Value name; "" is the key's default value.
 * @param defaultText Returned (up to its first U+0000) when the value is missing, too long or
 *   of another type, or the key cannot be opened.
 * @returns The value's text, or `defaultText`.
 * @throws {TypeError} When an argument is missing or not a string.
 * @example getString('HKEY_CURRENT_USER\\Software\\Example', 'Greeting', '')
 */
export function getString(path: string, name: string, defaultText: string): string;

/**
 * Lists the names and the data of all values of one key, in the registry's order. String
 * values give their text up to the first NUL (REG_EXPAND_SZ unexpanded, REG_MULTI_SZ its first
 * string); every other type gives its bytes up to the first zero byte, read as UTF-8 (a
 * REG_DWORD of 0x41 gives "A", of 0 gives ""). Names of up to 254 code units and data of up to
 * 8191 bytes are listed; a value with a longer name or data is left out.
 *
 * Without a prefix, the path is a key under HKEY_CURRENT_USER.
 *
 * @param path Registry path of the key.
 * @returns `[names, data]`, two arrays of the same length; `[[], []]` when the key is missing,
 *   holds no values or cannot be opened.
 * @throws {TypeError} When `path` is missing or not a string.
 * @example const [names, data] = getKeyValues('HKEY_CURRENT_USER\\Software\\Example');
 */
export function getKeyValues(path: string): [names: string[], data: string[]];

/**
 * Reads a number: a REG_DWORD, or a REG_BINARY of exactly 4 bytes, as an unsigned
 * little-endian 32-bit integer (0 to 4294967295).
 *
 * Without a prefix, the path is tried under HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE.
 *
 * @param path Registry path of the key.
 * @param name Value name; "" is the key's default value.
 * @param defaultNumber Returned, reduced to 0..4294967295 as ToUint32 reduces it (-1 gives
 *   4294967295), when the value is missing or of another type or size.
 * @returns The number, or `defaultNumber`.
 * @throws {TypeError} When `path` or `name` is not a string, or `defaultNumber` not a number.
 * @example getUInt32('HKEY_CURRENT_USER\\Software\\Example', 'Retries', 0)
 */
export function getUInt32(path: string, name: string, defaultNumber: number): number;

/**
 * Writes a REG_DWORD, creating the key when it is missing.
 *
 * @param path Registry path of the key; it must begin with a root prefix.
 * @param name Value name; "" is the key's default value.
 * @param number Stored as ToUint32 reduces it: 0 to 4294967295, -1 gives 4294967295.
 * @returns true when written; false when the path has no prefix, the registry refused the write,
 *   or (on Linux) a wineserver runs for the prefix.
 * @throws {TypeError} When `path` or `name` is not a string, or `number` not a number.
 * @example setUInt32('HKEY_CURRENT_USER\\Software\\Example', 'Retries', 5)
 */
export function setUInt32(path: string, name: string, number: number): boolean;

/**
 * Writes a REG_SZ holding `text` up to its first U+0000, creating the key when it is missing.
 *
 * @param path Registry path of the key; it must begin with a root prefix.
 * @param name Value name; "" is the key's default value.
 * @param text The text to store.
 * @returns true when written; false when the path has no prefix, the registry refused the write,
 *   or (on Linux) a wineserver runs for the prefix.
 * @throws {TypeError} When an argument is missing or not a string.
 * @example setString('HKEY_CURRENT_USER\\Software\\Example', 'Theme', 'light')
 */
export function setString(path: string, name: string, text: string): boolean;

/**
 * The name of the value that stores a setting: the setting name, "_h", and a 32-bit hash of the
 * name's UTF-8 bytes in decimal. Touches no registry.
 *
 * @param settingName The setting's name.
 * @returns The hashed value name.
 * @throws {TypeError} When `settingName` is missing or not a string.
 * @example getRegistryKeyName('Height') // 'Height_h3054065626'
 */
export function getRegistryKeyName(settingName: string): string;

/**
 * Writes a REG_BINARY holding the UTF-8 bytes of `text` up to its first U+0000 and one zero
 * byte, creating the key when it is missing. A text of three UTF-8 bytes thus makes a 4-byte
 * value, which getUInt32 reads as a number.
 *
 * @param path Registry path of the key; it must begin with a root prefix.
 * @param name Value name; "" is the key's default value.
 * @param text The text whose bytes are stored.
 * @returns true when written; false when the path has no prefix, the registry refused the write,
 *   or (on Linux) a wineserver runs for the prefix.
 * @throws {TypeError} When an argument is missing or not a string.
 * @example setBinaryValue('HKEY_CURRENT_USER\\Software\\Example', 'Signature', 'RG')
 */
export function setBinaryValue(path: string, name: string, text: string): boolean;

/**
 * Deletes one value of a key (never the key itself).
 *
 * @param path Registry path of the key; it must begin with a root prefix.
 * @param name Value name; "" is the key's default value.
 * @returns true when the value is gone afterwards (deleted, or the key or value did not exist);
 *   false when the path has no prefix, the key exists but cannot be opened for the change, or
 *   the delete fails (on Linux also while a wineserver runs for the prefix).
 * @throws {TypeError} When an argument is missing or not a string.
 * @example deleteKey('HKEY_CURRENT_USER\\Software\\Example', 'Theme')
 */
export function deleteKey(path: string, name: string): boolean;

// The key functions: sub-keys, typed values of every kind, key creation and removal, key
// information, every root and both registry views.
//
// Paths begin with a root key by its long or short name, in any ASCII letter case:
// HKEY_CURRENT_USER (HKCU), HKEY_LOCAL_MACHINE (HKLM), HKEY_CLASSES_ROOT (HKCR), HKEY_USERS
// (HKU), HKEY_CURRENT_CONFIG (HKCC); a root alone names the root key, with or without its
// backslash. A path without a root, a path or name holding U+0000, and an argument of the
// wrong type throw a TypeError before anything is done. A registry failure other than "not
// there" throws a RegistryError.

/** The registry view: 64 (KEY_WOW64_64KEY, the default) or 32 (KEY_WOW64_32KEY). */
export interface KeyOptions {
  view?: 64 | 32;
}

/** Names of the value types; a type without a name is given as its number. */
export type ValueTypeName =
  | 'REG_NONE'
  | 'REG_SZ'
  | 'REG_EXPAND_SZ'
  | 'REG_BINARY'
  | 'REG_DWORD'
  | 'REG_DWORD_BIG_ENDIAN'
  | 'REG_LINK'
  | 'REG_MULTI_SZ'
  | 'REG_RESOURCE_LIST'
  | 'REG_FULL_RESOURCE_DESCRIPTOR'
  | 'REG_RESOURCE_REQUIREMENTS_LIST'
  | 'REG_QWORD';

type BytesTypeName = Exclude<
  ValueTypeName,
  'REG_SZ' | 'REG_EXPAND_SZ' | 'REG_MULTI_SZ' | 'REG_DWORD' | 'REG_DWORD_BIG_ENDIAN' | 'REG_QWORD'
>;

/**
 * A value as read. `data` takes the form of its type: a string (REG_SZ, REG_EXPAND_SZ: the
 * UTF-16 code units less one final NUL), a string array (REG_MULTI_SZ), a number (REG_DWORD,
 * REG_DWORD_BIG_ENDIAN), a bigint (REG_QWORD), else the bytes. Data whose size does not fit its
 * type (an odd number of bytes for a string, a REG_DWORD of other than 4 bytes) is the bytes as
 * stored. Bytes are a Node.js Buffer, declared as the Uint8Array it extends so that these
 * declarations need no Node.js types. Narrow on `type`, then on `data instanceof Uint8Array`.
 */
export type TypedValue =
  | { type: 'REG_SZ' | 'REG_EXPAND_SZ'; data: string | Uint8Array }
  | { type: 'REG_MULTI_SZ'; data: string[] | Uint8Array }
  | { type: 'REG_DWORD' | 'REG_DWORD_BIG_ENDIAN'; data: number | Uint8Array }
  | { type: 'REG_QWORD'; data: bigint | Uint8Array }
  | { type: BytesTypeName | number; data: Uint8Array };

/** A value as listed: its name ("" for the default value), type and data. */
export type NamedValue = TypedValue & { name: string };

export interface KeyInfo {
  /** The number of sub-keys. */
  subKeys: number;
  /** The number of values. */
  values: number;
  /** When the key or its values last changed, as the registry keeps it. */
  lastWriteTime: Date;
}

/** A registry failure other than "not there". */
export class RegistryError extends Error {
  name: 'RegistryError';
  /** The Win32 error name, such as 'ERROR_ACCESS_DENIED'. */
  code: string;
  /** The Win32 error number. */
  errno: number;
  /** The Win32 function that failed, such as 'RegCreateKeyExW'. */
  syscall: string;
  /** The path the call was given. */
  path: string;
  /** For a .reg file that does not parse: the line at fault (code 'ERROR_INVALID_DATA'). */
  line?: number;
}

/**
 * The names of the key's sub-keys, in the registry's order.
 * @returns The names, or `undefined` when the key does not exist.
 * @example listKeys('HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall')
 */
export function listKeys(path: string, options?: KeyOptions): string[] | undefined;

/**
 * Every value of the key with its type and data, in the registry's order.
 * @returns The values, or `undefined` when the key does not exist.
 * @example listValues('HKCU\\Environment')
 */
export function listValues(path: string, options?: KeyOptions): NamedValue[] | undefined;

/**
 * One value. With `expand: true` a REG_EXPAND_SZ comes back with the environment variables it
 * names replaced (its type still 'REG_EXPAND_SZ').
 * @param name Value name; "" is the key's default value.
 * @returns The value, or `undefined` when the key or the value does not exist.
 * @example readValue('HKCU\\Environment', 'TEMP', { expand: true })
 */
export function readValue(
  path: string,
  name: string,
  options?: KeyOptions & { expand?: boolean },
): TypedValue | undefined;

/**
 * The numbers of sub-keys and values, and the time of the key's last change.
 * @returns The information, or `undefined` when the key does not exist.
 */
export function keyInfo(path: string, options?: KeyOptions): KeyInfo | undefined;

/**
 * Creates the key and any missing keys above it.
 * @returns `true` when the key was created, `false` when it existed (a root always does).
 */
export function createKey(path: string, options?: KeyOptions): boolean;

/**
 * Writes a value, creating the key and the keys above it. The data is checked against the
 * type first (a wrong kind is a TypeError, a number out of range or a fraction a RangeError),
 * and nothing is written when it does not fit. A Buffer (any Uint8Array) is stored as it is, for
 * any type. REG_MULTI_SZ refuses empty strings, which would end the list.
 */
export function writeValue(
  path: string,
  name: string,
  type: 'REG_SZ' | 'REG_EXPAND_SZ',
  data: string | Uint8Array,
  options?: KeyOptions,
): void;
export function writeValue(
  path: string,
  name: string,
  type: 'REG_MULTI_SZ',
  data: readonly string[] | Uint8Array,
  options?: KeyOptions,
): void;
export function writeValue(
  path: string,
  name: string,
  type: 'REG_DWORD' | 'REG_DWORD_BIG_ENDIAN',
  data: number | Uint8Array,
  options?: KeyOptions,
): void;
/** A REG_QWORD takes a bigint, or a number that is a safe integer. */
export function writeValue(
  path: string,
  name: string,
  type: 'REG_QWORD',
  data: bigint | number | Uint8Array,
  options?: KeyOptions,
): void;
export function writeValue(
  path: string,
  name: string,
  type: BytesTypeName | number,
  data: Uint8Array,
  options?: KeyOptions,
): void;

/** @returns `true` when the value was there and is removed, `false` when it or its key was not. */
export function removeValue(path: string, name: string, options?: KeyOptions): boolean;

/**
 * Removes the key; with `recursive: true`, its whole tree. A key with sub-keys and no
 * `recursive` throws a RegistryError and is left as it was. A root cannot be removed
 * (TypeError).
 * @returns `true` when the key was there, `false` when not.
 */
export function removeKey(path: string, options?: KeyOptions & { recursive?: boolean }): boolean;

// .reg files: export a key's tree and import a file, as regedit and reg.exe do. Paths begin
// with a root key, long or short (HKEY_CURRENT_USER or HKCU, ...). Failures throw a
// RegistryError with `code`, `errno`, `syscall` and `path`; a file that does not parse throws
// one with code 'ERROR_INVALID_DATA', `syscall` the function called, and the `line` at fault.

/** Options of exportKey. */
export interface ExportOptions {
  /**
   * 'regedit5' (default): "Windows Registry Editor Version 5.00", UTF-16LE with a byte order
   * mark. 'regedit4': "REGEDIT4", in UTF-8 (every character, on every machine, instead of the
   * ANSI code page regedit used).
   */
  format?: 'regedit5' | 'regedit4';
  /** The registry view: 64 (default) or 32. */
  view?: 64 | 32;
}

/** Options of importFile and importText. */
export interface ImportOptions {
  /** The registry view the file's keys are written in: 64 (default) or 32. */
  view?: 64 | 32;
}

/** A value an import wrote or removed: its key's full path and its name ("" for the default). */
export interface ImportedValue {
  key: string;
  name: string;
}

/** What an import did. Key paths use the long root names, as .reg files do. */
export interface ImportSummary {
  /** Keys of [KEY] lines that did not exist before. */
  keysCreated: string[];
  /** Keys of [-KEY] lines that existed, removed with their whole trees. */
  keysRemoved: string[];
  /** Every value written. */
  valuesWritten: ImportedValue[];
  /** Every "name"=- that found its value. */
  valuesRemoved: ImportedValue[];
}

/**
 * Writes the key and its whole tree (the key, its values in the registry's order, then each
 * sub-key's tree) as regedit writes it: CR LF line ends, `@=` for the default value, "text"
 * for plain strings, `dword:` for 4-byte numbers, `hex:` / `hex(N):` for every other type and
 * size, wrapped as regedit wraps them. Reading the file back gives the same types and bytes.
 *
 * @param path Registry path of the key, with a root.
 * @param file Where the file is written; without it, the text is returned.
 * @returns The text (without the byte order mark) when no file is given.
 * @throws {RegistryError} When the key does not exist (ERROR_FILE_NOT_FOUND) or cannot be read.
 * @throws {TypeError} When `path` has no root or an argument is of the wrong kind.
 * @example exportKey('HKCU\\Software\\Example', 'example.reg')
 */
export function exportKey(path: string, file: string, options?: ExportOptions): undefined;
export function exportKey(path: string, file?: undefined, options?: ExportOptions): string;

/**
 * Applies a .reg file of either form, UTF-16LE or UTF-8, with or without a byte order mark:
 * [KEY] creates a key, [-KEY] removes its tree, "name"=- removes a value; comments,
 * continued lines and short root names are understood. The whole file is read before anything
 * changes. On Linux each hive the file touches is replaced once, whole, even if the process is
 * killed meanwhile; on Windows the changes are a series of registry calls.
 *
 * @throws {RegistryError} With `line` and code 'ERROR_INVALID_DATA' when the file does not
 *   parse (nothing is changed), or the registry's code when a change fails.
 * @example importFile('example.reg').keysCreated
 */
export function importFile(file: string, options?: ImportOptions): ImportSummary;

/** importFile for text already in a string. */
export function importText(text: string, options?: ImportOptions): ImportSummary;

// Promise variants of every function (also require('registry-addon/promises')), and watch().
export import promises = require('./promises');
export { watch, WatchOptions, WatchEvent, KeyWatcher } from './watch';
