// The ESM entry of registry-addon/promises: the CommonJS object as the default export, and each
// of its members as a named export.
import promises from '../../promises.js';

export default promises;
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
} = promises;
