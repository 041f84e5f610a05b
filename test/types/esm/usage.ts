// An ESM consumer (module: nodenext, "type": "module"), compiled with --strict and run on a
// copy of the example prefix: named imports and the default import give the same functions,
// and the named exports are exactly the functions of the CommonJS exports object.
import registry, {
  getString,
  getKeyValues,
  getUInt32,
  setUInt32,
  setString,
  getRegistryKeyName,
  setBinaryValue,
  deleteKey,
  exportKey,
  importText,
} from 'registry-addon';
import * as namespace from 'registry-addon';
import { check } from '../check.js';

const key = 'HKEY_CURRENT_USER\\Software\\Example';

const text: string = getString(key, 'Greeting', '');
const count: number = getUInt32(key, 'Retries', 0);
const [names]: [string[], string[]] = getKeyValues(`${key}\\Window`);
const written: boolean[] = [
  setString(key, 'Theme', text),
  setUInt32(key, 'Retries', count + 1),
  setBinaryValue(key, 'Signature', 'RG'),
  deleteKey(key, 'Theme'),
];
const exported: string = exportKey(`${key}\\Window`);
const imported: string[] = importText(exported.replace('\\Window]', '\\Copy]')).keysCreated;
const named = Object.keys(namespace);
const missing = Object.keys(registry).filter((name) => !named.includes(name));

check('esm', [
  ['getString', text, 'Hello from the example prefix'],
  ['getUInt32', count, 3],
  ['names listed', names.join(), 'Height_h3054065626,Title_h227868805,Width_h226981187'],
  ['the writes', written.join(), 'true,true,true,true'],
  ['the number written', registry.getUInt32(key, 'Retries', 0), 4],
  ['getRegistryKeyName', getRegistryKeyName('Height'), 'Height_h3054065626'],
  ['a named import', getString, registry.getString],
  ['a tree exported and imported', imported.join(), `${key}\\Copy`],
  ['CommonJS exports missing from lib/esm/index.mjs', missing.join(', '), ''],
]);

export function refused() {
  // @ts-expect-error setUInt32 takes a number
  setUInt32(key, 'Retries', '5');
  // @ts-expect-error the default export has no such function
  registry.getValue(key, 'Greeting');
  // @ts-expect-error the namespace has no such function
  namespace.getValue(key, 'Greeting');
}
