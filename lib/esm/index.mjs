// The package's ESM entry: the CommonJS exports object as the default export, and each of its
// members as a named export. test/types checks that this list names every CommonJS export.
import registry from '../../index.js';

export default registry;
export const {
  getString,
  getKeyValues,
  getUInt32,
  setUInt32,
  setString,
  getRegistryKeyName,
  setBinaryValue,
  deleteKey,
  listKeys,
  listValues,
  readValue,
  keyInfo,
  createKey,
  writeValue,
  removeValue,
  removeKey,
  exportKey,
  importFile,
  importText,
  RegistryError,
  promises,
  watch,
} = registry;
