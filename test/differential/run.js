'use strict';

// The differential check: on a prefix that wineboot makes, plus a small fixture written
// through Wine (fixture.c), every key and value is read by every reading function, by the path
// as written, without its prefix, in the other letter case, through HKEY_CLASSES_ROOT and
// through every link, once by the Linux build and once by the Windows build in Windows
// Node.js under Wine, on the same files; the answers must be the same. Then Wine's case
// classes over the BMP are compared with the checked-in case table (test/case-table).
//
// The booted prefix is kept under build/differential between runs (a boot takes 10-20 s);
// its hives are restored from the saved copies before each run. Without Wine or mingw-w64
// the check is skipped, except under CI=true.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { hasCommand, windowsNode, runWindows, stopWineserver } = require('../../scripts/wine-node');
const { hiveKeys } = require('./hive-keys');
const { casePairs } = require('../../scripts/generate-case-table');

const root = path.join(__dirname, '..', '..');
const work = path.join(root, 'build', 'differential');
const prefix = path.join(work, 'prefix');
const hives = ['system.reg', 'user.reg', 'userdef.reg'];
const windowsNodeVersion = '20.20.2';
const shownMismatches = 20;

function timed(title, action) {
  const started = Date.now();
  const result = action();
  console.log(`${title}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
  return result;
}

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { cwd: root, encoding: 'utf8', ...options });
  if (result.status !== 0) {
    throw new Error(`${command} ${args.join(' ')} failed:\n${result.stdout}${result.stderr}`);
  }
  return result.stdout;
}

const wineEnv = { ...process.env, WINEPREFIX: prefix, WINEDEBUG: '-all' };
const saved = (hive) => path.join(work, `booted-${hive}`);

// A prefix made by wineboot, settled by a first session that writes the fixture; its hives
// saved beside it.
function bootedPrefix() {
  if (hives.every((hive) => fs.existsSync(saved(hive)))) {
    for (const hive of hives) fs.copyFileSync(saved(hive), path.join(prefix, hive));
    return;
  }
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const fixture = path.join(work, 'fixture.exe');
  run('x86_64-w64-mingw32-gcc', ['-O1', '-o', fixture, path.join(__dirname, 'fixture.c'), '-ladvapi32']);
  run('wineboot', ['-i'], { env: wineEnv });
  run('wineserver', ['-w'], { env: wineEnv });
  run('wine', [fixture], { env: wineEnv });
  run('wineserver', ['-w'], { env: wineEnv });
  for (const hive of hives) fs.copyFileSync(path.join(prefix, hive), saved(hive));
}

// Every path to ask about: each key as written, without its root prefix, in the other letter
// case, through HKEY_CLASSES_ROOT, and through every link whose target holds it.
function callList() {
  const roots = { 'system.reg': 'HKEY_LOCAL_MACHINE', 'user.reg': 'HKEY_CURRENT_USER' };
  const registryRoots = {
    'system.reg': '\\registry\\machine\\',
    'user.reg': '\\registry\\user\\s-1-5-21-0-0-0-1000\\',
  };
  const all = [];
  const links = [];
  for (const [hive, rootName] of Object.entries(roots)) {
    const found = hiveKeys(fs.readFileSync(path.join(prefix, hive), 'utf8'));
    for (const key of found.keys) all.push({ rootName, key, full: registryRoots[hive] + key.toLowerCase() });
    for (const link of found.links) links.push({ rootName, ...link });
  }
  const swapCase = (text) =>
    [...text].map((c) => (c.toUpperCase() !== c ? c.toUpperCase() : c.toLowerCase())).map((s, i) => (s.length === [...text][i].length ? s : [...text][i])).join('');
  const paths = [];
  for (const { rootName, key } of all) {
    paths.push(`${rootName}\\${key}`, key, swapCase(`${rootName}\\${key}`));
    if (rootName === 'HKEY_LOCAL_MACHINE' && /^software\\classes\\/i.test(key)) {
      paths.push(`HKEY_CLASSES_ROOT\\${key.slice('software\\classes\\'.length)}`);
    }
  }
  for (const link of links) {
    const target = link.target.split('\\').filter(Boolean).join('\\').toLowerCase();
    paths.push(`${link.rootName}\\${link.path}`);
    for (const { full } of all) {
      const key = full.split('\\').filter(Boolean).join('\\');
      if (key === target || key.startsWith(`${target}\\`)) {
        const rest = full.split('\\').filter(Boolean).slice(target.split('\\').length).join('\\');
        const original = all.find((k) => k.full === full).key.split('\\');
        const spelled = original.slice(original.length - (rest ? rest.split('\\').length : 0)).join('\\');
        paths.push(`${link.rootName}\\${link.path}${spelled ? `\\${spelled}` : ''}`);
      }
    }
  }
  return paths;
}

function compare(linuxFile, windowsFile) {
  const linux = fs.readFileSync(linuxFile, 'utf8').split('\n');
  const windows = fs.readFileSync(windowsFile, 'utf8').split('\n');
  const mismatches = [];
  for (let i = 0; i < Math.max(linux.length, windows.length); i++) {
    if (linux[i] !== windows[i]) mismatches.push([linux[i], windows[i]]);
  }
  for (const [l, w] of mismatches.slice(0, shownMismatches)) {
    console.log(`  Linux:   ${(l ?? '').slice(0, 400)}\n  Windows: ${(w ?? '').slice(0, 400)}`);
  }
  return mismatches.length;
}

function caseClasses(node) {
  const { status, output } = runWindows(node, ['test/case-table/wine-case-classes.js'], { prefix });
  stopWineserver(prefix);
  if (status !== 0) throw new Error(output);
  const wine = output.trim().split('\n').map((l) => l.trim());
  const ours = casePairs().map((pair) => [...pair].sort((a, b) => a - b).map((u) => u.toString(16).padStart(4, '0')).join(' ')).sort();
  const differ = wine.filter((c) => !ours.includes(c)).concat(ours.filter((c) => !wine.includes(c)));
  console.log(`case pairs: Wine ${wine.length}, table ${ours.length}, differing ${differ.length} ${differ.slice(0, 10).join(' | ')}`);
  return differ.length === 0;
}

function main() {
  run(process.execPath, ['scripts/generate-case-table.js', '--check']);
  const missing = ['wine', 'wineboot', 'wineserver', 'x86_64-w64-mingw32-gcc'].filter((c) => !hasCommand(c));
  if (missing.length > 0) {
    console.log(`differential check skipped: ${missing.join(', ')} not installed`);
    return process.env.CI === 'true' ? 1 : 0;
  }
  if (!fs.existsSync(path.join(root, 'prebuilds', 'win32-x64', 'registry.node'))) {
    run(process.execPath, ['scripts/build-win32.js']);
  }
  const node = windowsNode(windowsNodeVersion);
  timed('prefix', bootedPrefix);
  const paths = timed('call list', callList);
  const callsFile = path.join(work, 'calls.json');
  fs.writeFileSync(callsFile, JSON.stringify({ paths }));
  const windowsOut = path.join(work, 'windows.txt');
  const linuxOut = path.join(work, 'linux.txt');
  timed('Windows build under Wine', () => {
    const { status, output } = runWindows(node, ['test/differential/probe.js', callsFile, windowsOut], { prefix });
    stopWineserver(prefix);
    if (status !== 0) throw new Error(output);
  });
  timed('Linux build', () => {
    const env = { ...JSON.parse(fs.readFileSync(`${windowsOut}.env`, 'utf8')), WINEPREFIX: prefix };
    run(process.execPath, ['test/differential/probe.js', callsFile, linuxOut], { env });
  });
  const stats = (file) => JSON.parse(fs.readFileSync(`${file}.stats`, 'utf8'));
  console.log(`${paths.length} paths, ${stats(linuxOut).calls} calls on Linux in ${stats(linuxOut).ms} ms, ${stats(windowsOut).calls} under Wine in ${stats(windowsOut).ms} ms`);
  const mismatches = compare(linuxOut, windowsOut);
  console.log(`${mismatches} of ${paths.length} paths answered differently`);
  const casesMatch = timed('case classes under Wine', () => caseClasses(node));
  for (const hive of hives) fs.copyFileSync(saved(hive), path.join(prefix, hive));
  return mismatches === 0 && casesMatch ? 0 : 1;
}

process.exitCode = main();
