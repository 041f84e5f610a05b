'use strict';

// `npm run bench:keys`: the key functions against native-reg and registry-js, both fetched
// here into .cache/bench-keys-peers (registry-js publishes sources only: its Windows module is
// built with mingw-w64 by bench/peers). Times listValues of a key of 1,000 values and listKeys
// of a key of 10,000 sub-keys with the Windows build in a Windows Node.js under Wine, beside
// the peers in the same process, and the same with the Linux build (no peer runs there); then
// one recursive removal of 10,000 keys on each. Prints a Markdown table (medians over every
// round of every pass, with the range of the pass medians) and writes it to
// build/bench/keys-results.md.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { hiveHeader } = require('../test/fixtures/wine-hive');
const { median } = require('./measure');
const { windowsNode, runWindows, stopWineserver } = require('../scripts/wine-node');

const root = path.join(__dirname, '..');
const peers = path.join(root, '.cache', 'bench-keys-peers');
const passes = 3;
const rounds = 7;

function run(command, args) {
  execFileSync(command, args, { cwd: root, stdio: 'inherit' });
}

function fetchPeers() {
  const registryJs = path.join(peers, 'node_modules', 'registry-js');
  if (!fs.existsSync(path.join(peers, 'node_modules', 'native-reg'))) {
    run('npm', [
      'install',
      '--prefix',
      peers,
      'native-reg',
      'registry-js',
      '--force',
      '--os=win32',
      '--cpu=x64',
      '--ignore-scripts',
      '--no-save',
      '--no-package-lock',
      '--no-audit',
      '--no-fund',
    ]);
  }
  const headers = require('node-api-headers');
  const dir = path.join(root, 'build', 'bench', 'peers');
  run('cmake', [
    '-S',
    path.join(__dirname, 'peers'),
    '-B',
    dir,
    `-DCMAKE_TOOLCHAIN_FILE=${path.join(root, 'cmake', 'mingw-w64-x86_64.cmake')}`,
    '-DCMAKE_BUILD_TYPE=Release',
    `-DREGISTRY_JS_DIR=${registryJs}`,
    `-DNODE_API_DEF=${headers.def_paths.node_api_def}`,
    `-DNODE_API_INCLUDE_DIR=${headers.include_dir}`,
  ]);
  run('cmake', ['--build', dir, '--parallel', '2']);
}

const lastJson = (output) => JSON.parse(output.trim().split('\n').pop());

function windowsPasses() {
  const node = windowsNode('20.20.2');
  const prefix = path.join(root, 'build', 'bench-keys-prefix-win');
  const windowsPeers = `Z:${peers.replace(/\//g, '\\')}`;
  return Array.from({ length: passes }, () => {
    const { status, output } = runWindows(
      node,
      ['bench/keys-pass.js', String(rounds), windowsPeers],
      {
        prefix,
      },
    );
    stopWineserver(prefix);
    if (status !== 0) throw new Error(`bench/keys-pass.js failed under Wine:\n${output}`);
    return lastJson(output);
  });
}

function linuxPasses() {
  const prefix = path.join(root, 'build', 'bench-keys-prefix-linux');
  fs.mkdirSync(prefix, { recursive: true });
  // A folder is a Wine prefix when it holds system.reg.
  const machineHive = path.join(prefix, 'system.reg');
  if (!fs.existsSync(machineHive)) fs.writeFileSync(machineHive, hiveHeader('system.reg'));
  return Array.from({ length: passes }, () =>
    lastJson(
      execFileSync(process.execPath, [path.join(__dirname, 'keys-pass.js'), String(rounds)], {
        cwd: root,
        encoding: 'utf8',
        env: { ...process.env, WINEPREFIX: prefix },
      }),
    ),
  );
}

const ms = (value) => `${value.toFixed(1)} ms`;

// Rows of one target: each case's median over all rounds, and the range of the pass medians.
function rows(target, results) {
  const names = Object.keys(results[0].samples);
  const listed = names.map((name) => {
    const all = results.flatMap((r) => r.samples[name]);
    const perPass = results.map((r) => median(r.samples[name]));
    return [
      `${target}: ${name}`,
      median(all),
      `${ms(Math.min(...perPass))} to ${ms(Math.max(...perPass))}`,
    ];
  });
  const removal = Object.keys(results[0].removal).map((name) => {
    const each = results.map((r) => r.removal[name]);
    return [
      `${target}: ${name}`,
      median(each),
      `${ms(Math.min(...each))} to ${ms(Math.max(...each))}`,
    ];
  });
  return [...listed, ...removal];
}

// Whether the key functions are at least as fast as the fastest peer, per listing.
function verdicts(windowsRows) {
  const figure = (part) => windowsRows.filter(([name]) => name.includes(part));
  return ['listValues|enumerateValues', 'listKeys|enumerateKeys'].map((kinds) => {
    const [ours, ...theirs] = figure('')
      .filter(([name]) => new RegExp(kinds).test(name))
      .sort(([a]) => (a.includes('registry-addon') ? -1 : 1));
    const fastest = theirs.reduce((best, row) => (row[1] < best[1] ? row : best));
    const ratio = ours[1] / fastest[1];
    return `${ours[0]}: ${ratio <= 1 ? 'at least as fast as' : 'slower than'} the fastest peer (${fastest[0]}), ${ratio.toFixed(2)}×`;
  });
}

fetchPeers();
run(process.execPath, ['scripts/build-win32.js']);
const windows = rows('Windows under Wine', windowsPasses());
const linux = rows('Linux', linuxPasses());
const table = [
  `Medians over ${passes} passes of ${rounds} rounds; the range is that of the pass medians.`,
  '',
  '| case | median | range |',
  '| --- | --- | --- |',
  ...[...windows, ...linux].map(([name, value, range]) => `| ${name} | ${ms(value)} | ${range} |`),
  '',
  ...verdicts(windows).map((line) => `- ${line}`),
].join('\n');
console.log(table);
fs.mkdirSync(path.join(root, 'build', 'bench'), { recursive: true });
fs.writeFileSync(path.join(root, 'build', 'bench', 'keys-results.md'), `${table}\n`);
