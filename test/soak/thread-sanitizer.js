'use strict';

// Builds the thread stress program with ThreadSanitizer into build/thread-sanitizer and runs
// it: several threads of one process calling the registry operations of the Linux layer at
// once. Fails on any report of the sanitizer or any lost value.
//
//   node test/soak/thread-sanitizer.js [--threads N] [--rounds N]
const { spawnSync } = require('node:child_process');
const path = require('node:path');

const root = path.join(__dirname, '..', '..');
const buildDir = path.join(root, 'build', 'thread-sanitizer');

function run(title, command, args, env = process.env) {
  console.log(`\n== ${title}`);
  const started = Date.now();
  const result = spawnSync(command, args, { cwd: root, stdio: 'inherit', env });
  if (result.status !== 0) {
    console.log(`== ${title}: FAILED`);
    process.exit(1);
  }
  console.log(`== ${title}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

if (process.platform === 'win32')
  throw new Error('the thread stress exercises the Linux layer only');
const flags = '-fsanitize=thread -g -O1 -fno-omit-frame-pointer';
run('configure with ThreadSanitizer', 'cmake', [
  '-S',
  root,
  '-B',
  buildDir,
  '-DREGISTRY_ADDON_TESTS=ON',
  '-DCMAKE_BUILD_TYPE=RelWithDebInfo',
  `-DCMAKE_CXX_FLAGS=${flags}`,
  '-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread',
]);
run('build', 'cmake', ['--build', buildDir, '--parallel', '2', '--target', 'thread_stress']);
run(
  'thread stress under ThreadSanitizer',
  path.join(buildDir, 'test', 'soak', 'thread_stress'),
  process.argv.slice(2),
  {
    ...process.env,
    TSAN_OPTIONS: 'halt_on_error=1 second_deadlock_stack=1',
  },
);
