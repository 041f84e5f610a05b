// Compiled with `tsc --noEmit --strict`: the calls below must type-check, and each call under
// an expect-error directive must be refused (tsc fails when such a call compiles).
import registry = require('../..');
import { getKeyValues, getRegistryKeyName } from '../..';

const key = 'HKEY_CURRENT_USER\\Software\\Example';

const text: string = registry.getString(key, 'Greeting', '');
const count: number = registry.getUInt32(key, 'Retries', 0);
const [names, data] = getKeyValues(key);
const firstName: string | undefined = names[0];
const firstData: string | undefined = data[0];
const written: boolean[] = [
  registry.setString(key, 'Theme', text),
  registry.setUInt32(key, 'Retries', count + 1),
  registry.setBinaryValue(key, 'Signature', 'RG'),
  registry.deleteKey(key, 'Theme'),
];
const hashed: string = getRegistryKeyName('Height');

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
// @ts-expect-error the module exports these eight functions only
registry.getValue(key, 'Greeting');

export { firstName, firstData, written, hashed, notText };

// The key functions.
import {
  listKeys,
  listValues,
  readValue,
  keyInfo,
  createKey,
  writeValue,
  removeValue,
  removeKey,
  RegistryError,
} from '../..';

const subKeys: string[] | undefined = listKeys('HKLM\\Software', { view: 32 });
const listed = listValues('HKCU\\Environment');
if (listed) for (const value of listed) console.log(value.name, value.type);
const found = readValue(key, 'Greeting', { expand: true });
if (found?.type === 'REG_SZ' && !Buffer.isBuffer(found.data)) {
  const greeting: string = found.data;
}
if (found?.type === 'REG_MULTI_SZ' && Array.isArray(found.data)) {
  const lines: string[] = found.data;
}
if (found?.type === 'REG_QWORD' && typeof found.data === 'bigint') {
  const big: bigint = found.data;
}
if (found?.type === 'REG_BINARY') {
  const bytes: Buffer = found.data;
}
const info = keyInfo(key);
const when: Date | undefined = info?.lastWriteTime;
const made: boolean = createKey(`${key}\\Sub`);
writeValue(key, 'Text', 'REG_SZ', 'hello');
writeValue(key, 'Lines', 'REG_MULTI_SZ', ['a', 'b']);
writeValue(key, 'Count', 'REG_DWORD', 1);
writeValue(key, 'Big', 'REG_QWORD', BigInt(1099511627776));
writeValue(key, 'Raw', 'REG_BINARY', Buffer.from([1, 2]));
writeValue(key, 'Odd', 0x1234, new Uint8Array([1]));
const removed: boolean = removeValue(key, 'Text') && removeKey(key, { recursive: true });
try {
  removeKey(key);
} catch (error) {
  if (error instanceof RegistryError) console.log(error.code, error.errno, error.syscall, error.path);
}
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
