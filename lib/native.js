'use strict';

const path = require('node:path');

// The prebuilt binaries for this platform when the package ships them, else the ones built here.
const prebuilt = path.join(__dirname, '..', 'prebuilds', `${process.platform}-${process.arch}`);
const built = path.join(__dirname, '..', 'build', 'Release');

// Loads the module file `file` (for example 'registry.node').
function loadNative(file) {
  try {
    return require(path.join(prebuilt, file));
  } catch (error) {
    if (error.code !== 'MODULE_NOT_FOUND') throw error;
  }
  return require(path.join(built, file));
}

module.exports = { loadNative };
