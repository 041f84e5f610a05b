'use strict';

// The test files of one or more folders, for `node --test`, which is given files, not folders
// (from Node.js 22 on it takes a folder as a pattern).
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..');

// The *.test.js files under each folder (relative to the repository), sorted, sub-folders
// included.
function testFiles(...folders) {
  return folders.flatMap((folder) =>
    fs
      .readdirSync(path.join(root, folder), { recursive: true })
      .filter((file) => file.endsWith('.test.js'))
      .map((file) => path.posix.join(folder, file.split(path.sep).join('/')))
      .sort(),
  );
}

module.exports = { testFiles };
