// Compiled with `tsc --noEmit --strict`: the Promise variants and watch().
import registry = require('../..');
import promises = require('../../promises');
import { watch, WatchEvent } from '../..';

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
// @ts-expect-error the default of getUInt32 is a number
promises.getUInt32(key, 'Retries', '0');
// @ts-expect-error a Promise, not the result itself
const notAwaited: string = promises.getString(key, 'Greeting', '');
void notAwaited;
const watcher = watch(key, { subtree: true }, (event: WatchEvent) => {
  const type: 'add' | 'delete' | 'change' = event.type;
  void type;
});
watcher.on('error', (error: Error) => void error.message).unref().ref();
watcher.close();
watch(key, () => undefined).close();
// @ts-expect-error subtree is a boolean
watch(key, { subtree: 1 });
void usage;
