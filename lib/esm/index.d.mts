// Types of the ESM entry: the same declarations as the CommonJS entry, as named exports and as
// the default export.
import * as registry from '../../index.js';

export * from '../../index.js';
export default registry;
