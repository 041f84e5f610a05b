'use strict';

// Where the package's native module files are: a build from source in build/Release, else the
// prebuilt file for this platform, laid out as prebuildify lays them out
// (prebuilds/<platform>-<arch>/<module>.node).
const path = require('node:path');

const root = path.join(__dirname, '..', '..');

// The module files the package loads, each a CMake target of the same name.
const modules = ['registry'];

// The platforms the package ships prebuilt modules for; Linux ones need glibc.
const prebuiltPlatforms = ['linux-x64', 'linux-arm64', 'win32-x64', 'win32-arm64'];

const currentPlatform = `${process.platform}-${process.arch}`;

const builtFile = (name) => path.join(root, 'build', 'Release', `${name}.node`);
const prebuiltFile = (name, platform = currentPlatform) =>
  path.join(root, 'prebuilds', platform, `${name}.node`);

// The files tried for module `name`, in order.
const candidateFiles = (name) => [builtFile(name), prebuiltFile(name)];

module.exports = { modules, prebuiltPlatforms, currentPlatform, builtFile, prebuiltFile, candidateFiles };
