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
  | 'removeKey'
  | 'exportKey'
  | 'importFile'
  | 'importText';

// Each signature of F (up to six overloads) returning a Promise of its result.
type Promised<F> = F extends {
  (...args: infer A1): infer R1;
  (...args: infer A2): infer R2;
  (...args: infer A3): infer R3;
  (...args: infer A4): infer R4;
  (...args: infer A5): infer R5;
  (...args: infer A6): infer R6;
}
  ? ((...args: A1) => Promise<R1>) &
      ((...args: A2) => Promise<R2>) &
      ((...args: A3) => Promise<R3>) &
      ((...args: A4) => Promise<R4>) &
      ((...args: A5) => Promise<R5>) &
      ((...args: A6) => Promise<R6>)
  : never;

type Promises = {
  [K in Extract<keyof typeof registry, FunctionName>]: Promised<(typeof registry)[K]>;
};

declare const promises: Promises & { RegistryError: typeof registry.RegistryError };
export = promises;
