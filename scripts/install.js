'use strict';

// Runs at install. Where the package ships prebuilt modules for this platform it does nothing.
// Elsewhere, or with `npm install --build-from-source`, it builds them from source with CMake;
// the npm packages the build needs are fetched then, and a missing CMake or C++ compiler is
// reported in one line that says what to install.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { modules, prebuiltFile, currentPlatform } = require('../lib/native');

const root = path.join(__dirname, '..');
const { devDependencies } = require('../package.json');
const buildPackages = ['cmake-js', 'node-addon-api', 'node-api-headers'];

function fail(message) {
  console.error(`registry-addon: ${message}`);
  process.exit(1);
}

// The Linux prebuilds are linked against glibc; a musl system builds from source.
function prebuildsFit() {
  if (process.platform === 'linux' && !process.report.getReport().header.glibcVersionRuntime)
    return false;
  return modules.every((name) => fs.existsSync(prebuiltFile(name)));
}

function runs(command) {
  const result = spawnSync(command, ['--version'], {
    stdio: 'ignore',
    shell: process.platform === 'win32',
  });
  return !result.error && result.status === 0;
}

// CMake finds Visual Studio by itself on Windows; elsewhere the compiler must be on PATH.
function checkTools(why) {
  const missing = [];
  if (!runs('cmake')) missing.push('CMake (3.15 or later)');
  const compilers = process.env.CXX ? [process.env.CXX] : ['c++', 'g++', 'clang++'];
  if (process.platform !== 'win32' && !compilers.some(runs))
    missing.push('a C++17 compiler (g++ or clang++)');
  if (missing.length > 0) {
    fail(
      `${why}building from source needs ${missing.join(' and ')}: install them, then run \`npm rebuild registry-addon\``,
    );
  }
}

const resolvable = (name) => {
  try {
    require.resolve(`${name}/package.json`, { paths: [root] });
    return true;
  } catch {
    return false;
  }
};

// The folder of the build's npm packages (cmake-js, the Node-API headers): none in a
// development install, which has them; otherwise they are fetched into build/npm-tools, and
// NODE_PATH lets the build find them there. The project's own node_modules stays untouched.
function fetchBuildPackages() {
  if (buildPackages.every(resolvable)) return null;
  const specs = buildPackages.map((name) => `${name}@${devDependencies[name]}`);
  const folder = path.join(root, 'build', 'npm-tools');
  console.error(`registry-addon: fetching the build tools ${specs.join(', ')}`);
  const npm = process.env.npm_execpath
    ? [process.execPath, [process.env.npm_execpath]]
    : ['npm', []];
  // The install that runs this script passes its own settings down; this one starts from none.
  const env = Object.fromEntries(
    Object.entries(process.env).filter(
      ([name]) => !/^npm_config_(global|prefix|local_prefix|save|workspace)/i.test(name),
    ),
  );
  fs.mkdirSync(folder, { recursive: true });
  const args = ['install', '--prefix', folder, '--no-save', '--no-package-lock', '--no-audit'];
  const result = spawnSync(
    npm[0],
    [...npm[1], ...args, '--no-fund', '--ignore-scripts', ...specs],
    {
      cwd: folder,
      env,
      stdio: ['ignore', 'ignore', 'inherit'],
      shell: !process.env.npm_execpath && process.platform === 'win32',
    },
  );
  if (result.status !== 0) {
    fail(`could not fetch ${specs.join(', ')} (npm's message above says why)`);
  }
  return path.join(folder, 'node_modules');
}

// `why` starts the message of a missing tool: why a build was needed at all.
function buildFromSource(why) {
  checkTools(why);
  const fetched = fetchBuildPackages();
  const cmakeJs = require.resolve('cmake-js/bin/cmake-js', { paths: [fetched ?? root] });
  const env = fetched
    ? {
        ...process.env,
        NODE_PATH: [fetched, process.env.NODE_PATH].filter(Boolean).join(path.delimiter),
      }
    : process.env;
  const result = spawnSync(process.execPath, [cmakeJs, 'compile'], {
    cwd: root,
    env,
    stdio: 'inherit',
  });
  if (result.status !== 0) fail('the build from source failed (the output above says why)');
}

if (process.env.npm_config_build_from_source === 'true') buildFromSource('');
else if (!prebuildsFit()) buildFromSource(`no prebuilt module fits ${currentPlatform}; `);
