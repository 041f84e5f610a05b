'use strict';

// The steps of `npm test`, in the order they run. Each row: its name (what `npm test -- NAME`
// runs), one line saying what it checks, the commands it cannot run without, and the function
// that runs it with the runner's helpers (scripts/test.js) and answers whether it passed. To add
// a suite, add a row here.
const fs = require('node:fs');
const path = require('node:path');
const { windowsNode, stopWineserver, cacheDir } = require('./wine-node');
const { prepareWinePrefix, runWindowsStep, runWindowsSuite } = require('./windows-suite');
const { freshFixturePrefix } = require('../test/fixtures/registry-fixture');
const { buildInstrumented, sanitizedEnvironment } = require('./instrumented-builds');
const { testFiles } = require('./test-files');

const root = path.join(__dirname, '..');
const windowsNodeVersion = '20.20.2';
const wine = ['wine', 'wineserver'];
// The toolchain file (cmake/mingw-w64-x86_64.cmake) uses the POSIX-threads variant.
const mingw = ['x86_64-w64-mingw32-g++-posix'];
// Calls per function in the memory check: enough to see growth, few enough for every run.
const memoryCheckCalls = ['--calls', '20000', '--write-calls', '2000'];
const node = process.execPath;
// Watchers opened and closed per target: the full 10,000 take about 50 s under Wine.
const watchLoopCount = ['--count', '1000'];
// LeakSanitizer's tracer itself crashes now and then ("Tracer caught signal 11", about one run
// in four here) in a process whose libuv pool threads are busy at exit, as these files leave
// them. They run with AddressSanitizer and UBSan alone; valgrind (npm run test:valgrind) looks
// for their leaks.
const poolThreadFiles = /[\\/](promises|watch)\.test\.js$/;

// The Windows build, and a prefix Wine made holding the fixture; returns node.exe, or null.
function windowsSetup({ run }) {
  if (!run('Windows build (mingw-w64)', node, ['scripts/build-win32.js'])) return null;
  const exe = windowsNode(windowsNodeVersion);
  const prefix = path.join(root, 'build', 'wine-prefix');
  prepareWinePrefix(exe, prefix);
  return { exe, prefix };
}

// What one target writes into a prefix the other reads, both ways. The Linux build writes only
// while no wineserver runs for the prefix; Wine saves its writes when its server exits.
function interop({ run, linuxBuild }) {
  if (!linuxBuild()) return false;
  const setup = windowsSetup({ run });
  if (!setup) return false;
  const { exe, prefix } = setup;
  const linux = (...args) =>
    run(`Linux build: interop ${args.join(' ')}`, node, ['test/interop/run.js', ...args], {
      env: { ...process.env, WINEPREFIX: prefix },
    });
  const windows = (...args) => {
    const ok = runWindowsStep(
      `Windows build: interop ${args.join(' ')}`,
      exe,
      ['test/interop/run.js', ...args],
      prefix,
    );
    stopWineserver(prefix);
    return ok;
  };
  const fromLinux = linux('write', 'linux') && windows('read', 'linux');
  const fromWindows = windows('write', 'windows') && linux('read', 'windows');
  return fromLinux && fromWindows;
}

const steps = [
  {
    name: 'native',
    what: 'native tests of the registry layer (GoogleTest under CTest)',
    tools: ['cmake', 'ctest'],
    run({ run }) {
      const dir = path.join(root, 'build', 'tests');
      return (
        run('configure', 'cmake', ['-S', root, '-B', dir, '-DREGISTRY_ADDON_TESTS=ON']) &&
        run('build', 'cmake', ['--build', dir, '--parallel', '2']) &&
        run('ctest', 'ctest', ['--output-on-failure'], { cwd: dir })
      );
    },
  },
  {
    name: 'linux',
    what: 'the JavaScript suite against the Linux build, on a fresh prefix holding the fixture',
    tools: ['cmake'],
    run({ run, linuxBuild }) {
      if (!linuxBuild()) return false;
      const prefix = freshFixturePrefix(path.join(root, 'build', 'test-prefix-linux'));
      return run('JavaScript suite, Linux build', node, ['--test', ...testFiles('test/js')], {
        env: { ...process.env, WINEPREFIX: prefix },
      });
    },
  },
  {
    name: 'sanitizers',
    what: 'the suite and the CLI tests against a build with AddressSanitizer, LeakSanitizer and UBSan',
    tools: ['cmake', 'g++'],
    run({ run }) {
      const buildDir = buildInstrumented('sanitized');
      if (!buildDir) return false;
      const env = sanitizedEnvironment(buildDir);
      const files = testFiles('test/js', 'test/cli');
      const leakChecked = run(
        'JavaScript suite and CLI tests, sanitized build',
        node,
        ['--test', ...files.filter((file) => !poolThreadFiles.test(file))],
        { env },
      );
      const poolThreads = run(
        'promise and watch tests, sanitized build without the leak check',
        node,
        ['--test', ...files.filter((file) => poolThreadFiles.test(file))],
        {
          env: {
            ...env,
            ASAN_OPTIONS: env.ASAN_OPTIONS.replace('detect_leaks=1', 'detect_leaks=0'),
          },
        },
      );
      return leakChecked && poolThreads;
    },
  },
  {
    name: 'windows',
    what: `the file checks of the Windows build, and the suite in Windows Node.js ${windowsNodeVersion} under Wine`,
    tools: ['cmake', ...wine, ...mingw],
    run({ run }) {
      const setup = windowsSetup({ run });
      if (!setup) return false;
      const { exe, prefix } = setup;
      const checks = run('Windows file checks', node, ['--test', ...testFiles('test/windows')]);
      const renamed = path.join(cacheDir, 'host-app.exe');
      fs.copyFileSync(exe, renamed);
      const suites = [
        [`JavaScript suite, Windows Node.js ${windowsNodeVersion} under Wine`, exe],
        ['JavaScript suite, the same node.exe renamed host-app.exe', renamed],
      ].map(([title, file]) => runWindowsSuite(title, file, prefix));
      stopWineserver(prefix);
      return checks && suites.every(Boolean);
    },
  },
  {
    name: 'interop',
    what: 'values one build writes into a prefix, read by the other, both ways',
    tools: ['cmake', ...wine, ...mingw],
    run: interop,
  },
  {
    name: 'differential',
    what: "every key and value of a wineboot prefix read alike by the Linux build and the Windows build under Wine, by the eight functions and by the key functions in both views; Wine's case pairs; hive text Wine reads",
    tools: ['cmake', 'wineboot', ...wine, ...mingw, 'x86_64-w64-mingw32-gcc'],
    run({ run, linuxBuild }) {
      if (!linuxBuild()) return false;
      // The key check reuses the prefix the first one boots.
      const values = run('differential check', node, ['test/differential/run.js']);
      const keys = run('differential check of the key functions', node, [
        'test/differential/keys-check.js',
      ]);
      return values && keys;
    },
  },
  {
    name: 'fuzz',
    what: 'the fuzz targets: their regression inputs and 15 seconds of fuzzing each',
    tools: ['cmake', 'clang++'],
    run: ({ run }) => run('fuzz targets', node, ['test/fuzz/run.js', '--seconds', '15']),
  },
  {
    name: 'soak',
    what: 'killed writers and concurrent writers on one hive (50 trials)',
    tools: ['cmake'],
    run: ({ run }) => run('soaks', node, ['test/soak/run.js', '--trials', '50']),
  },
  {
    name: 'threads',
    what: 'threads calling the Linux layer at once, built with ThreadSanitizer (6 threads x 15 rounds)',
    tools: ['cmake', 'g++'],
    run: ({ run }) =>
      run('thread stress', node, ['test/soak/thread-sanitizer.js', '--rounds', '15']),
  },
  {
    name: 'watch',
    what: 'watch/close in a loop with RSS flat on both targets; the Linux build watching Wine save',
    tools: [],
    run({ run, need, linuxBuild }) {
      if (!linuxBuild()) return false;
      const loop = ['--expose-gc', 'test/memory/watch-loop.js', ...watchLoopCount];
      const linux = run('watch/close loop, Linux build', node, loop, {
        env: {
          ...process.env,
          WINEPREFIX: freshFixturePrefix(path.join(root, 'build', 'watch-loop-prefix')),
        },
      });
      if (!need('watching under Wine', [...wine, ...mingw])) return linux;
      const setup = windowsSetup({ run });
      if (!setup) return false;
      const windows = runWindowsStep(
        `watch/close loop, Windows Node.js ${windowsNodeVersion} under Wine`,
        setup.exe,
        loop,
        setup.prefix,
      );
      stopWineserver(setup.prefix);
      const wineSaves = run(
        "Linux build watching while Wine's reg.exe writes and its server saves",
        node,
        ['--test', ...testFiles('test/watch-wine')],
        { env: { ...process.env, WINEPREFIX: setup.prefix } },
      );
      stopWineserver(setup.prefix);
      return linux && windows && wineSaves;
    },
  },
  {
    name: 'memory',
    what: 'resident memory stays flat over many calls, Linux build and under Wine',
    tools: [],
    run({ run, need, linuxBuild }) {
      if (!linuxBuild()) return false;
      const prefix = freshFixturePrefix(path.join(root, 'build', 'memory-prefix'));
      const linux = run(
        'memory check, Linux build',
        node,
        ['--expose-gc', 'test/memory/run.js', ...memoryCheckCalls],
        {
          env: { ...process.env, WINEPREFIX: prefix },
        },
      );
      if (!need('memory check under Wine', [...wine, ...mingw])) return linux;
      const setup = windowsSetup({ run });
      if (!setup) return false;
      const windows = runWindowsStep(
        `memory check, Windows Node.js ${windowsNodeVersion} under Wine`,
        setup.exe,
        ['--expose-gc', 'test/memory/run.js', ...memoryCheckCalls],
        setup.prefix,
      );
      stopWineserver(setup.prefix);
      return linux && windows;
    },
  },
  {
    name: 'prebuild',
    what: 'every prebuilt module cross-built (Zig for Linux and Windows arm64, mingw-w64) and its file checked',
    tools: ['cmake', ...mingw, 'readelf', 'llvm-objdump'],
    run: ({ run }) =>
      run('prebuilt modules', node, ['scripts/prebuild.js']) &&
      run('prebuilt module files', node, ['--test', ...testFiles('test/prebuild-files')]),
  },
  {
    name: 'runtimes',
    what: 'the suite on the linux-x64 prebuild in Node.js 18, 20, 22 and 24, Bun and Deno',
    tools: [],
    run: ({ run }) =>
      run('other runtimes', node, ['scripts/test-runtimes.js', 'linux-x64', 'bun', 'deno']),
  },
  {
    name: 'arm64',
    what: 'the suite on the linux-arm64 prebuild in an arm64 Node.js under qemu-user',
    tools: ['qemu-aarch64'],
    run: ({ run }) => run('linux-arm64 under qemu', node, ['scripts/test-runtimes.js', 'arm64']),
  },
  {
    name: 'cli',
    what: 'the command-line tool',
    tools: [],
    run: ({ run, linuxBuild }) =>
      linuxBuild() && run('command-line tool', node, ['--test', ...testFiles('test/cli')]),
  },
  {
    name: 'types',
    what: 'the TypeScript declarations and both entry points, compiled and run as CommonJS and ESM',
    tools: [],
    run: ({ run, linuxBuild }) =>
      linuxBuild() && run('TypeScript consumers', node, ['test/types/run.js']),
  },
  {
    name: 'package',
    what: 'the package packed, installed and run on Linux and under Wine',
    tools: [],
    run: ({ run }) => run('package', node, ['--test', ...testFiles('test/package')]),
  },
  {
    name: 'lint',
    what: 'C++ formatted as .clang-format says, JavaScript as .prettierrc.json says, lock file in sync',
    tools: ['clang-format', 'git'],
    run: ({ run }) => run('lint', node, ['scripts/lint.js']),
  },
];

module.exports = { steps };
