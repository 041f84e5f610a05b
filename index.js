'use strict';

const fs = require('node:fs');
const { candidateFiles, currentPlatform } = require('./lib/native/modules');

const remedy =
  'run `npm rebuild registry-addon` to build it (it needs CMake and a C++17 compiler where no prebuilt module fits)';

// Loads the native module `name`: a build from source when there is one, else the prebuilt file
// for this platform. When neither loads, the error names the files tried and the remedy.
function loadModule(name) {
  const files = candidateFiles(name);
  const file = files.find((candidate) => fs.existsSync(candidate));
  if (!file) {
    throw new Error(
      `registry-addon: no ${name}.node for ${currentPlatform} (tried ${files.join(', ')}); ${remedy}`,
    );
  }
  try {
    return require(file);
  } catch (error) {
    throw new Error(`registry-addon: ${file} does not load here (${error.message.split('\n')[0]}); ${remedy}`, {
      cause: error,
    });
  }
}

module.exports = loadModule('registry');
