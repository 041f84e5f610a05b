'use strict';

// The package's native module files, and the one place that loads them: a build from source in
// build/Release when there is one, else the prebuilt file for this platform, laid out as
// prebuildify lays them out (prebuilds/<platform>-<arch>/<module>.node).
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..');

// The module files, each a CMake target of the same name.
const modules = ['registry', 'registry_keys'];

const currentPlatform = `${process.platform}-${process.arch}`;

const builtFile = (name) => path.join(root, 'build', 'Release', `${name}.node`);
const prebuiltFile = (name, platform = currentPlatform) =>
  path.join(root, 'prebuilds', platform, `${name}.node`);

const remedy =
  'run `npm rebuild registry-addon` to build it (where no prebuilt module fits, that needs CMake and a C++17 compiler)';

// Loads the module `name` (for example 'registry'): the first of the files that is there and
// loads (a build in build/Release may be for another platform, as when Windows Node.js under
// Wine runs a checkout built on Linux). When none does, the error names the files tried and
// what to run.
function loadNative(name) {
  const files = [builtFile(name), prebuiltFile(name)].filter((file) => fs.existsSync(file));
  if (files.length === 0) {
    throw new Error(
      `registry-addon: no ${name}.node for ${currentPlatform} (tried ${builtFile(name)}, ${prebuiltFile(name)}); ${remedy}`,
    );
  }
  let failure;
  for (const file of files) {
    try {
      return require(file);
    } catch (error) {
      const reason = error.message.split('\n')[0];
      failure ??= new Error(`registry-addon: ${file} does not load here (${reason}); ${remedy}`, {
        cause: error,
      });
    }
  }
  throw failure;
}

module.exports = { modules, currentPlatform, prebuiltFile, loadNative };
