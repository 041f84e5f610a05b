'use strict';

// The package as published: `npm pack` (its prepack cross-builds every prebuilt module), installed
// from the tarball into an empty folder as a user without a compiler would, with no CMake, no
// compiler and no build tool on PATH: the prebuilt module loads, nothing is built. The same folder
// then runs in Windows Node.js under Wine on the Windows prebuild. A build from source is asked
// for with --build-from-source, and a missing CMake is reported in one line.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { hiveHeader } = require('../fixtures/wine-hive');
const { hasCommand, windowsNode, runWindows, stopWineserver } = require('../../scripts/wine-node');
const { targets } = require('../../scripts/prebuild');
const { modules } = require('../../lib/native');
const { version } = require('../../package.json');

const root = path.join(__dirname, '..', '..');

// A Wine prefix with nothing in it yet: a folder is one when it holds system.reg.
function emptyPrefix(folder) {
  const prefix = path.join(folder, 'wine-prefix');
  fs.mkdirSync(prefix, { recursive: true });
  fs.writeFileSync(path.join(prefix, 'system.reg'), hiveHeader('system.reg'));
  return prefix;
}
const packDir = path.join(root, 'build', 'package');
const windowsNodeVersion = '20.20.2';

// Without the tools a part cannot run; under CI=true that is a failure, else a skip.
function missing(...commands) {
  const absent = commands.filter((command) => !hasCommand(command));
  if (absent.length === 0) return false;
  const reason = `${absent.join(', ')} not installed`;
  if (process.env.CI === 'true') throw new Error(reason);
  return reason;
}

// npm run from `npm test` inherits npm's own settings; the installs here start clean.
const cleanEnv = Object.fromEntries(
  Object.entries(process.env).filter(([name]) => !name.toLowerCase().startsWith('npm_')),
);
const npm = (args, cwd, env = cleanEnv) =>
  execFileSync('npm', args, { cwd, env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
const npmInstall = ['install', '--prefer-offline', '--no-audit', '--no-fund'];

// A PATH as on a machine with Node.js and nothing else: node, npm, npx and sh only.
function nodeOnlyEnv() {
  const bin = fs.mkdtempSync(path.join(os.tmpdir(), 'registry-addon-path-'));
  for (const command of ['node', 'npm', 'npx', 'sh']) {
    fs.symlinkSync(
      execFileSync('sh', ['-c', `command -v ${command}`], { encoding: 'utf8' }).trim(),
      path.join(bin, command),
    );
  }
  return { ...cleanEnv, PATH: bin };
}

const skipPack = missing('cmake', 'x86_64-w64-mingw32-g++');
let installed; // the folder the tarball was installed into
let tarball;
let nodeOnly; // the environment of a machine without build tools
const folders = [];

function emptyFolder() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'registry-addon-install-'));
  folders.push(folder);
  return folder;
}

test.before(() => {
  if (skipPack) return;
  fs.rmSync(packDir, { recursive: true, force: true });
  fs.mkdirSync(packDir, { recursive: true });
  npm(['pack', '--pack-destination', packDir], root);
  tarball = path.join(packDir, `registry-addon-${version}.tgz`);
  nodeOnly = nodeOnlyEnv();
  folders.push(nodeOnly.PATH);
  installed = emptyFolder();
  npm([...npmInstall, tarball], installed, nodeOnly);
  fs.copyFileSync(path.join(__dirname, 'smoke.js'), path.join(installed, 'smoke.js'));
});

test.after(() => {
  for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true });
});

test(
  'the tarball holds the sources and every prebuild, and nothing of the tests',
  { skip: skipPack },
  () => {
    const files = execFileSync('tar', ['tzf', tarball], { encoding: 'utf8' })
      .split('\n')
      .filter(Boolean)
      .map((file) => file.replace(/^package\//, ''));
    for (const file of [
      'package.json',
      'README.md',
      'docs/api.md',
      'index.js',
      'index.d.ts',
      'bin/registry-addon.js',
      'lib/cli/main.js',
      'examples/prefix/user.reg',
      'scripts/install.js',
      'CMakeLists.txt',
      'cmake/mingw-w64-x86_64.cmake',
      'src/platform/unix/sources.cmake',
      'src/napi-wrappers/module.cc',
      'lib/native.js',
      ...Object.keys(targets).flatMap((platform) =>
        modules.map((name) => `prebuilds/${platform}/${name}.node`),
      ),
    ]) {
      assert.ok(files.includes(file), `${file} is packed`);
    }
    const unwanted = files.filter((file) =>
      /^(test|build|bench|node_modules|\.cache|\.ci)\//.test(file),
    );
    assert.deepEqual(unwanted, []);
  },
);

test(
  'on Linux the install builds nothing, adds no package and loads the prebuild',
  { skip: skipPack },
  () => {
    const modulePath = path.join(installed, 'node_modules', 'registry-addon');
    assert.equal(fs.existsSync(path.join(modulePath, 'build')), false, 'nothing was built');
    const packages = fs
      .readdirSync(path.join(installed, 'node_modules'))
      .filter((name) => !name.startsWith('.'));
    assert.deepEqual(packages, ['registry-addon'], 'no dependency is installed');

    const prefix = emptyPrefix(installed);
    const output = execFileSync('node', ['smoke.js'], {
      cwd: installed,
      env: { ...nodeOnly, WINEPREFIX: prefix },
      encoding: 'utf8',
    });
    const smoke = JSON.parse(output);
    assert.equal(smoke.loaded, path.join(modulePath, 'prebuilds', 'linux-x64', 'registry.node'));
    assertSmoke(smoke);
  },
);

test("the README's first commands work in the installed folder", { skip: skipPack }, () => {
  const run = (...args) =>
    execFileSync('npx', args, { cwd: installed, env: nodeOnly, encoding: 'utf8' });
  assert.equal(run('registry-addon', 'key-name', 'Height'), 'Height_h3054065626\n');
  const example = path.join(installed, 'node_modules', 'registry-addon', 'examples', 'prefix');
  const listed = execFileSync(
    'npx',
    ['registry-addon', 'list', 'HKEY_CURRENT_USER\\Software\\Example'],
    {
      cwd: installed,
      env: { ...nodeOnly, WINEPREFIX: example },
      encoding: 'utf8',
    },
  );
  assert.match(listed, /^Greeting\s+"Hello from the example prefix"$/m);
});

test(
  'without the module file, loading says which file it tried and what to run',
  { skip: skipPack },
  () => {
    const copy = path.join(emptyFolder(), 'registry-addon');
    fs.cpSync(path.join(installed, 'node_modules', 'registry-addon'), copy, { recursive: true });
    fs.rmSync(path.join(copy, 'prebuilds'), { recursive: true });
    const result = spawnSync('node', ['-e', `require(${JSON.stringify(copy)})`], {
      env: nodeOnly,
      encoding: 'utf8',
    });
    assert.notEqual(result.status, 0);
    assert.match(
      result.stderr,
      /registry-addon: no registry\.node for linux-x64 \(tried .*prebuilds\/linux-x64\/registry\.node\); run `npm rebuild registry-addon`/,
    );
  },
);

test(
  '--build-from-source without CMake says in one line what to install',
  { skip: skipPack },
  () => {
    const result = spawnSync('npm', [...npmInstall, tarball, '--build-from-source'], {
      cwd: emptyFolder(),
      env: nodeOnly,
      encoding: 'utf8',
    });
    assert.notEqual(result.status, 0);
    // npm shows a failed install script's output after its own prefix.
    const lines = result.stderr
      .split('\n')
      .map((line) => line.replace(/^npm error /, ''))
      .filter((line) => line.startsWith('registry-addon:'));
    assert.deepEqual(lines, [
      'registry-addon: building from source needs CMake (3.15 or later) and a C++17 compiler (g++ or clang++): ' +
        'install them, then run `npm rebuild registry-addon`',
    ]);
    assert.doesNotMatch(result.stderr, /^\s+at /m, 'no stack trace');
  },
);

test('--build-from-source builds the module, fetching the build tools', { skip: skipPack }, () => {
  const folder = emptyFolder();
  npm([...npmInstall, tarball, '--build-from-source'], folder);
  fs.copyFileSync(path.join(__dirname, 'smoke.js'), path.join(folder, 'smoke.js'));
  const output = execFileSync(process.execPath, ['smoke.js'], {
    cwd: folder,
    env: { ...process.env, WINEPREFIX: emptyPrefix(folder) },
    encoding: 'utf8',
  });
  const smoke = JSON.parse(output);
  assert.equal(
    smoke.loaded,
    path.join(folder, 'node_modules', 'registry-addon', 'build', 'Release', 'registry.node'),
  );
  assertSmoke(smoke);
  const packages = fs
    .readdirSync(path.join(folder, 'node_modules'))
    .filter((name) => !name.startsWith('.'));
  assert.deepEqual(
    packages,
    ['registry-addon'],
    "the build tools stay inside the package's folder",
  );
});

const skipWindows = skipPack || missing('wine', 'wineserver');

test(
  'under Windows Node.js the prebuild is used and nothing is built',
  { skip: skipWindows },
  () => {
    const modulePath = path.join(installed, 'node_modules', 'registry-addon');
    // The package's install script finds the prebuild and builds nothing.
    const node = windowsNode(windowsNodeVersion);
    const prefix = path.join(root, 'build', 'package-wine-prefix');
    try {
      // A new prefix is set up on the first run, with messages of Wine's own.
      if (!fs.existsSync(path.join(prefix, 'system.reg')))
        runWindows(node, ['-e', '0'], { prefix });
      const install = runWindows(node, ['scripts/install.js'], { prefix, cwd: modulePath });
      assert.deepEqual(install, { status: 0, output: '' });
      assert.equal(fs.existsSync(path.join(modulePath, 'build')), false, 'nothing was built');

      const run = runWindows(node, ['smoke.js'], { prefix, cwd: installed });
      assert.equal(run.status, 0, run.output);
      const smoke = JSON.parse(run.output);
      assert.match(
        smoke.loaded,
        /\\node_modules\\registry-addon\\prebuilds\\win32-x64\\registry\.node$/,
      );
      assertSmoke(smoke);

      const cli = runWindows(
        node,
        ['node_modules/registry-addon/bin/registry-addon.js', 'key-name', 'Height'],
        {
          prefix,
          cwd: installed,
        },
      );
      assert.deepEqual(cli, { status: 0, output: 'Height_h3054065626\n' });
    } finally {
      stopWineserver(prefix);
    }
  },
);

function assertSmoke(smoke) {
  assert.deepEqual(
    { ...smoke, loaded: undefined },
    {
      loaded: undefined,
      keyName: 'Height_h3054065626',
      writes: [true, true],
      text: 'h\u00e9llo',
      number: 42,
      listed: ['n', 'text'],
      deleted: [true, true],
      after: [[], []],
    },
  );
}
