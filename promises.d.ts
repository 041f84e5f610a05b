// require('registry-addon/promises') and the main export's `promises`: every function of the
// package with the same arguments, returning a Promise of the same result. A wrong argument
// still throws at once; a registry failure rejects with the same RegistryError.
import type * as registry from './index';

type FunctionName =
  | 'getString'
  | 'getKeyValues'
  | 'getUInt32'
  | 'setUInt32'
  | 'setString'
  | 'getRegistryKeyName'
  | 'setBinaryValue'
  | 'deleteKey'
  | 'listKeys'
  | 'listValues'
  | 'readValue'
  | 'keyInfo'
  | 'createKey'
  | 'writeValue'
  | 'removeValue'
  | 'removeKey';

type Promised<F> = F extends (...args: infer A) => infer R ? (...args: A) => Promise<R> : never;

type Promises = {
  [K in Extract<keyof typeof registry, FunctionName>]: Promised<(typeof registry)[K]>;
};

declare const promises: Promises;
export = promises;
