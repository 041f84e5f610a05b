// Types of the ESM entry of registry-addon/promises: the same declarations as the CommonJS
// entry, as named exports and as the default export.
import promises = require('../../promises.js');

export default promises;
export declare const getString: typeof promises.getString;
export declare const getKeyValues: typeof promises.getKeyValues;
export declare const getUInt32: typeof promises.getUInt32;
export declare const setUInt32: typeof promises.setUInt32;
export declare const setString: typeof promises.setString;
export declare const getRegistryKeyName: typeof promises.getRegistryKeyName;
export declare const setBinaryValue: typeof promises.setBinaryValue;
export declare const deleteKey: typeof promises.deleteKey;
export declare const listKeys: typeof promises.listKeys;
export declare const listValues: typeof promises.listValues;
export declare const readValue: typeof promises.readValue;
export declare const keyInfo: typeof promises.keyInfo;
export declare const createKey: typeof promises.createKey;
export declare const writeValue: typeof promises.writeValue;
export declare const removeValue: typeof promises.removeValue;
export declare const removeKey: typeof promises.removeKey;
export declare const exportKey: typeof promises.exportKey;
export declare const importFile: typeof promises.importFile;
export declare const importText: typeof promises.importText;
export declare const RegistryError: typeof promises.RegistryError;
