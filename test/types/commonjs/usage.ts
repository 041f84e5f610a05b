// A CommonJS consumer (module: commonjs), compiled with --strict and run on a copy of the example
// prefix. The calls in `refused` must each be refused by tsc; they never run.
import registry = require('registry-addon');
import {
  getKeyValues,
  getRegistryKeyName,
  listKeys,
  listValues,
  readValue,
  keyInfo,
  createKey,
  writeValue,
  removeValue,
  removeKey,
  RegistryError,
} from 'registry-addon';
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

// The key functions; values narrow by their type.
const typed = `${key}\\Typed`;
const made: boolean = createKey(`${typed}\\Sub`);
writeValue(typed, 'Text', 'REG_SZ', 'hello');
writeValue(typed, 'Lines', 'REG_MULTI_SZ', ['a', 'b']);
writeValue(typed, 'Count', 'REG_DWORD', 1);
writeValue(typed, 'Big', 'REG_QWORD', 2n ** 40n);
writeValue(typed, 'Raw', 'REG_BINARY', new Uint8Array([1, 2]));
writeValue(typed, 'Odd', 0x1234, new Uint8Array([1]));
const subKeys: string[] | undefined = listKeys(typed, { view: 64 });
const listedNames = (listValues(typed) ?? []).map((value) => `${value.name}:${value.type}`);
const greeting = readValue(typed, 'Text');
const greetingText: string =
  greeting?.type === 'REG_SZ' && typeof greeting.data === 'string' ? greeting.data : '';
const lines = readValue(typed, 'Lines');
const lineList: string[] =
  lines?.type === 'REG_MULTI_SZ' && Array.isArray(lines.data) ? lines.data : [];
const big = readValue(typed, 'Big');
const bigNumber: bigint = big?.type === 'REG_QWORD' && typeof big.data === 'bigint' ? big.data : 0n;
const raw = readValue(typed, 'Raw');
const rawBytes: Uint8Array | undefined = raw?.type === 'REG_BINARY' ? raw.data : undefined;
const when: Date | undefined = keyInfo(typed)?.lastWriteTime;
let refusal = '';
try {
  removeKey(typed);
} catch (error) {
  if (error instanceof RegistryError) refusal = `${error.code} ${error.syscall}`;
}
const removed: boolean = removeValue(typed, 'Text') && removeKey(typed, { recursive: true });

check('commonjs', [
  ['getString', text, 'Hello from the example prefix'],
  ['getUInt32', count, 3],
  ['first name listed', firstName, 'Height_h3054065626'],
  ['its data', firstData, ''],
  ['the writes', written.join(), 'true,true,true,true'],
  ['the number written', registry.getUInt32(key, 'Retries', 0), 4],
  ['getRegistryKeyName', hashed, 'Height_h3054065626'],
  ['a named import', getRegistryKeyName, registry.getRegistryKeyName],
  ['createKey', made, true],
  ['listKeys', subKeys?.join(), 'Sub'],
  [
    'listValues',
    listedNames.join(),
    'Big:REG_QWORD,Count:REG_DWORD,Lines:REG_MULTI_SZ,Odd:4660,Raw:REG_BINARY,Text:REG_SZ',
  ],
  ['readValue REG_SZ', greetingText, 'hello'],
  ['readValue REG_MULTI_SZ', lineList.join(), 'a,b'],
  ['readValue REG_QWORD', bigNumber, 2n ** 40n],
  ['readValue REG_BINARY', rawBytes?.join(), '1,2'],
  ['keyInfo', when instanceof Date, true],
  ['removeKey with sub-keys', refusal, 'ERROR_ACCESS_DENIED RegDeleteKeyExW'],
  ['removeKey recursive', removed, true],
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
  // @ts-expect-error a REG_DWORD takes a number
  writeValue(key, 'Count', 'REG_DWORD', '1');
  // @ts-expect-error a REG_SZ takes a string
  writeValue(key, 'Text', 'REG_SZ', 5);
  // @ts-expect-error REG_BINARY takes bytes
  writeValue(key, 'Raw', 'REG_BINARY', 'text');
  // @ts-expect-error the view is 64 or 32
  listKeys(key, { view: 16 });
  // @ts-expect-error removeKey takes no expand option
  removeKey(key, { expand: true });
  const value = readValue(key, 'Count');
  // @ts-expect-error a REG_DWORD's data may be its bytes when its size is not 4
  if (value?.type === 'REG_DWORD') value.data.toFixed();
  return notText;
}
