'use strict';

// `node bench/reg-files.js [runs]`: exporting HKEY_LOCAL_MACHINE\Software of a wineboot-made
// prefix (build/bench-prefix, made on first use) to a .reg file and importing that file into a
// copy of the prefix, with this package's Linux build and with Wine's own `reg export` and
// `reg import`, interleaved in one run. Each side runs as the command a user would type:
// `registry-addon export|import` (Node.js start-up included) and `wine reg export|import`
// (Wine's start-up included; a new wineserver each time). Wine's import is timed twice: until
// `wine reg` exits (the data is in the wineserver) and until the wineserver has saved it to
// the hive file. This package's times are also given for the calls alone, inside one process.
// Prints medians with the range (min-max) of the runs.
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..');
const prefix = path.join(root, 'build', 'bench-prefix');
const scratch = path.join(root, 'build', 'bench-reg-files');
const cli = path.join(root, 'bin', 'registry-addon.js');
const key = 'HKEY_LOCAL_MACHINE\\Software';
const runs = Number(process.argv[2] ?? 5);
const wineEnv = (dir) => ({ ...process.env, WINEPREFIX: dir, WINEDEBUG: '-all' });

if (!fs.existsSync(path.join(prefix, 'system.reg'))) {
  execFileSync('sh', ['-c', 'wineboot -i && wineserver -w'], {
    env: wineEnv(prefix),
    stdio: 'ignore',
  });
}

// A copy of the booted prefix's hives, with no wineserver running for it. Its drive_c links to
// the booted one, and its update stamp is copied, so Wine starts in it without updating it.
function freshCopy(name) {
  const dir = path.join(scratch, name);
  spawnSync('wineserver', ['-k'], { env: wineEnv(dir) });
  spawnSync('wineserver', ['-w'], { env: wineEnv(dir) });
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  fs.symlinkSync(path.join(prefix, 'drive_c'), path.join(dir, 'drive_c'));
  fs.cpSync(path.join(prefix, 'dosdevices'), path.join(dir, 'dosdevices'), {
    recursive: true,
    verbatimSymlinks: true,
  });
  for (const file of ['system.reg', 'user.reg', 'userdef.reg', '.update-timestamp']) {
    fs.copyFileSync(path.join(prefix, file), path.join(dir, file));
  }
  return dir;
}

function timed(command, args, env) {
  const start = process.hrtime.bigint();
  const result = spawnSync(command, args, { env, encoding: 'utf8' });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (result.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${result.stderr}`);
  return ms;
}

// The package's calls alone, inside one Node.js process: [export ms, import ms].
function inProcess(from, to, file) {
  const script = `
    const registry = require(${JSON.stringify(root)});
    const { performance } = require('node:perf_hooks');
    process.env.WINEPREFIX = ${JSON.stringify(from)};
    let start = performance.now();
    registry.exportKey(${JSON.stringify(key)}, ${JSON.stringify(file)});
    const exported = performance.now() - start;
    process.env.WINEPREFIX = ${JSON.stringify(to)};
    start = performance.now();
    registry.importFile(${JSON.stringify(file)});
    console.log(JSON.stringify([exported, performance.now() - start]));`;
  return JSON.parse(execFileSync(process.execPath, ['-e', script], { encoding: 'utf8' }));
}

const samples = {};
const add = (name, ms) => (samples[name] ??= []).push(ms);

for (let run = 0; run < runs; run++) {
  const source = freshCopy('source');
  const oursFile = path.join(scratch, 'ours.reg');
  const wineFile = path.join(scratch, 'wine.reg');

  add(
    'ours: export (CLI)',
    timed(process.execPath, [cli, 'export', key, oursFile], wineEnv(source)),
  );
  let target = freshCopy('target');
  add(
    'ours: import (CLI, durable)',
    timed(process.execPath, [cli, 'import', oursFile], wineEnv(target)),
  );

  target = freshCopy('target');
  const [exported, imported] = inProcess(source, target, path.join(scratch, 'in-process.reg'));
  add('ours: export (calls only)', exported);
  add('ours: import (calls only, durable)', imported);

  add('wine: reg export', timed('wine', ['reg', 'export', key, wineFile, '/y'], wineEnv(source)));
  spawnSync('wineserver', ['-w'], { env: wineEnv(source) });
  target = freshCopy('target');
  const start = process.hrtime.bigint();
  add(
    'wine: reg import (until reg exits)',
    timed('wine', ['reg', 'import', wineFile], wineEnv(target)),
  );
  spawnSync('wineserver', ['-w'], { env: wineEnv(target) });
  add('wine: reg import (until saved to the hive)', Number(process.hrtime.bigint() - start) / 1e6);
}

const size = (file) => `${(fs.statSync(path.join(scratch, file)).size / 1e6).toFixed(1)} MB`;
const keys = (file) =>
  fs.readFileSync(path.join(scratch, file)).toString('utf16le').split('\r\n[').length - 1;
console.log(`${key} of a wineboot prefix, ${runs} runs each, interleaved`);
console.log(
  `files: ours ${size('ours.reg')} (${keys('ours.reg')} keys), Wine's ${size('wine.reg')} (${keys('wine.reg')} keys)`,
);
for (const [name, list] of Object.entries(samples)) {
  list.sort((a, b) => a - b);
  const median = list[Math.floor(list.length / 2)];
  console.log(
    `${name.padEnd(44)} ${median.toFixed(0).padStart(6)} ms  (${list[0].toFixed(0)}-${list[list.length - 1].toFixed(0)})`,
  );
}
