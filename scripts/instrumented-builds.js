'use strict';

// Linux builds of the addon made for checking memory use: one instrumented with AddressSanitizer
// and UndefinedBehaviorSanitizer, one plain with debug information for valgrind. The JavaScript
// suite reaches such a build through test/sanitizers/use-build.js, preloaded in every process.
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const { freshFixturePrefix } = require('../test/fixtures/registry-fixture');

const root = path.join(__dirname, '..');
const cmakeJs = require.resolve('cmake-js/bin/cmake-js');
const sanitizers = '-fsanitize=address,undefined';

const builds = {
  sanitized: {
    compile: `-O1 -g -fno-omit-frame-pointer ${sanitizers} -fno-sanitize-recover=undefined`,
    link: sanitizers,
  },
  valgrind: { compile: '-O1 -g', link: '' },
};

// Builds `name` into build/<name>; returns the folder holding its registry.node, or null.
function buildInstrumented(name) {
  const { compile, link } = builds[name];
  const out = path.join('build', name);
  const result = spawnSync(
    process.execPath,
    [
      cmakeJs,
      'compile',
      '-O',
      out,
      `--CDCMAKE_CXX_FLAGS_RELEASE=${compile}`,
      `--CDCMAKE_SHARED_LINKER_FLAGS=${link}`,
    ],
    { cwd: root, stdio: 'inherit' },
  );
  return result.status === 0 ? path.join(root, out, 'Release') : null;
}

// The sanitizer runtimes of the compiler, which must be loaded before anything else, since node
// itself is not instrumented.
function sanitizerRuntimes() {
  return ['libasan.so', 'libubsan.so']
    .map((lib) => spawnSync('g++', [`-print-file-name=${lib}`], { encoding: 'utf8' }).stdout.trim())
    .join(':');
}

// The environment that makes node, its workers and its children use the build in `buildDir`
// over a fresh prefix holding the fixture.
function suiteEnvironment(buildDir, prefixName) {
  return {
    ...process.env,
    WINEPREFIX: freshFixturePrefix(path.join(root, 'build', prefixName)),
    REGISTRY_TEST_BUILD: buildDir,
    NODE_OPTIONS: `--require ${path.join(root, 'test', 'sanitizers', 'use-build.js')}`,
  };
}

// Leaks are reported at exit by LeakSanitizer and fail the process; node itself is not
// instrumented, and what it keeps until exit of a module's registration is suppressed.
function sanitizedEnvironment(buildDir) {
  return {
    ...suiteEnvironment(buildDir, 'sanitized-prefix'),
    LD_PRELOAD: sanitizerRuntimes(),
    ASAN_OPTIONS: `detect_leaks=1:abort_on_error=1:strip_path_prefix=${root}/`,
    LSAN_OPTIONS: `suppressions=${path.join(root, 'test', 'sanitizers', 'lsan-suppressions.txt')}:print_suppressions=0`,
    UBSAN_OPTIONS: 'print_stacktrace=1:halt_on_error=1',
  };
}

module.exports = { buildInstrumented, suiteEnvironment, sanitizedEnvironment };
