// A CommonJS consumer (module: commonjs), compiled with --strict and run on a copy of the example
// prefix. The calls in `refused` must each be refused by tsc; they never run.
import registry = require('registry-addon');
import { getKeyValues, getRegistryKeyName } from 'registry-addon';
import { check } from '../check';

const key = 'HKEY_CURRENT_USER\\Software\\Example';

const text: string = registry.getString(key, 'Greeting', '');
const count: number = registry.getUInt32(key, 'Retries', 0);
const [names, data] = getKeyValues(`${key}\\Window`);
const firstName: string | undefined = names[0];
const firstData: string | undefined = data[0];
const written: boolean[] = [
  registry.setString(key, 'Theme', text),
  registry.setUInt32(key, 'Retries', count + 1),
  registry.setBinaryValue(key, 'Signature', 'RG'),
  registry.deleteKey(key, 'Theme'),
];
const hashed: string = getRegistryKeyName('Height');

check('commonjs', [
  ['getString', text, 'Hello from the example prefix'],
  ['getUInt32', count, 3],
  ['first name listed', firstName, 'Height_h3054065626'],
  ['its data', firstData, ''],
  ['the writes', written.join(), 'true,true,true,true'],
  ['the number written', registry.getUInt32(key, 'Retries', 0), 4],
  ['getRegistryKeyName', hashed, 'Height_h3054065626'],
  ['a named import', getRegistryKeyName, registry.getRegistryKeyName],
]);

export function refused() {
  // @ts-expect-error the default text is required
  registry.getString(key, 'Greeting');
  // @ts-expect-error the default of getUInt32 is a number, not text
  registry.getUInt32(key, 'Retries', '0');
  // @ts-expect-error paths are strings
  registry.getKeyValues(42);
  // @ts-expect-error setUInt32 takes a number
  registry.setUInt32(key, 'Retries', '5');
  // @ts-expect-error deleteKey needs a value name
  registry.deleteKey(key);
  // @ts-expect-error getKeyValues gives exactly two lists
  getKeyValues(key)[2];
  // @ts-expect-error writers answer with a boolean
  const notText: string = registry.setString(key, 'Theme', 'dark');
  // @ts-expect-error the module exports no such function
  registry.getValue(key, 'Greeting');
  return notText;
}
