'use strict';

// Builds what the benchmarks load: the Windows module files (mingw-w64) and the reference
// module bench/native for each target (build/bench/{linux,win32}). The Linux module itself is
// the one `npm install` built in build/Release.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..');
const benchDir = path.join(root, 'build', 'bench');

function run(command, args) {
  execFileSync(command, args, { cwd: root, stdio: 'inherit' });
}

function buildBenchmarkModules() {
  if (!fs.existsSync(path.join(root, 'build', 'Release', 'registry.node'))) {
    throw new Error('build/Release/registry.node is missing: run npm install first');
  }
  run(process.execPath, ['scripts/build-win32.js']);
  const toolchain = `-DCMAKE_TOOLCHAIN_FILE=${path.join(root, 'cmake', 'mingw-w64-x86_64.cmake')}`;
  for (const [target, options] of [
    ['linux', []],
    ['win32', [toolchain]],
  ]) {
    const dir = path.join(benchDir, target);
    run('cmake', ['-S', __dirname, '-B', dir, '-DCMAKE_BUILD_TYPE=Release', ...options]);
    run('cmake', ['--build', dir, '--parallel', '2']);
  }
}

module.exports = { benchDir, buildBenchmarkModules };
