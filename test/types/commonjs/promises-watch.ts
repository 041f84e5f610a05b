// Compiled with `tsc --noEmit --strict`: the Promise variants and watch().
import registry = require('registry-addon');
import promises = require('registry-addon/promises');
import { watch, WatchEvent } from 'registry-addon';

const key = 'HKEY_CURRENT_USER\\Software\\Example';

function usage(): Promise<void> {
  return promises
    .getString(key, 'Greeting', '')
    .then((text: string) => registry.promises.getString(key, 'Greeting', text))
    .then((same: string) => promises.getUInt32(key, 'Retries', same.length))
    .then((count: number) => promises.setUInt32(key, 'Retries', count))
    .then((written: boolean) => {
      void written;
    });
}
promises.writeValue(key, 'Name', 'REG_SZ', 'text').then((nothing: void) => nothing);
promises.writeValue(key, 'Big', 'REG_QWORD', 5n);
promises.listKeys(key, { view: 32 }).then((names: string[] | undefined) => names);
promises.removeKey(key, { recursive: true }).then((removed: boolean) => removed);
promises.readValue(key, 'Name').then((found) => found?.type);
promises.exportKey(key).then((text: string | undefined) => text);
promises.importText('REGEDIT4').then((done) => done.keysCreated);
const failure: typeof registry.RegistryError = promises.RegistryError;
void failure;
// @ts-expect-error REG_DWORD data is a number or bytes
promises.writeValue(key, 'N', 'REG_DWORD', 'text');
// @ts-expect-error the default of getUInt32 is a number
promises.getUInt32(key, 'Retries', '0');
// @ts-expect-error a Promise, not the result itself
const notAwaited: string = promises.getString(key, 'Greeting', '');
void notAwaited;
const watcher = watch(key, { subtree: true }, (event: WatchEvent) => {
  const type: 'add' | 'delete' | 'change' = event.type;
  void type;
});
watcher
  .on('error', (error: Error) => void error.message)
  .unref()
  .ref();
watcher.close();
watch(key, () => undefined).close();
// @ts-expect-error subtree is a boolean
watch(key, { subtree: 1 });
void usage;
