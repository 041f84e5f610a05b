'use strict';

// The key functions on both targets: every key of a wineboot-made prefix (the one the
// differential check keeps in build/differential, made here when missing), asked in both views
// by keys-probe.js, once by the Linux build and once by the Windows build in Windows Node.js
// under Wine, on the same files; keys-compare.js says what may differ. Prints the differences
// by kind; exits 1 when any remain.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { windowsNode, runWindows, stopWineserver } = require('../../scripts/wine-node');
const { hiveKeys } = require('./hive-keys');
const { comparableLines, keyList } = require('./keys-compare');

const started = Date.now();
const root = path.join(__dirname, '..', '..');
const work = path.join(root, 'build', 'differential');
const prefix = path.join(work, 'prefix');
const hives = ['system.reg', 'user.reg', 'userdef.reg'];
const saved = (hive) => path.join(work, `booted-${hive}`);
const wineEnv = { ...process.env, WINEPREFIX: prefix, WINEDEBUG: '-all' };

if (!hives.every((hive) => fs.existsSync(saved(hive)))) {
  fs.mkdirSync(work, { recursive: true });
  spawnSync('wineboot', ['-i'], { env: wineEnv });
  spawnSync('wineserver', ['-w'], { env: wineEnv });
  for (const hive of hives) fs.copyFileSync(path.join(prefix, hive), saved(hive));
}
const restore = () =>
  hives.forEach((hive) => fs.copyFileSync(saved(hive), path.join(prefix, hive)));
restore();
const savedAt = Math.max(...hives.map((hive) => fs.statSync(saved(hive)).mtimeMs));
const { keys, fileKeys } = keyList(prefix, hiveKeys);
const keysFile = path.join(work, 'keys.json');
fs.writeFileSync(keysFile, JSON.stringify({ keys }));
const windowsOut = path.join(work, 'keys-windows.txt');
const linuxOut = path.join(work, 'keys-linux.txt');

const probe = ['test/differential/keys-probe.js', keysFile];
const wine = runWindows(windowsNode('20.20.2'), [...probe, windowsOut], { prefix });
stopWineserver(prefix);
if (wine.status !== 0) throw new Error(wine.output);
restore();
const env = { ...JSON.parse(fs.readFileSync(`${windowsOut}.env`, 'utf8')), WINEPREFIX: prefix };
const linux = spawnSync(process.execPath, [...probe, linuxOut], {
  cwd: root,
  env,
  encoding: 'utf8',
});
if (linux.status !== 0) throw new Error(linux.stderr);

const differences = comparableLines(
  fs.readFileSync(linuxOut, 'utf8'),
  fs.readFileSync(windowsOut, 'utf8'),
  { fileKeys, savedAt },
);
const parts = ['sub-keys', 'values', 'information', 'reads'];
const byKind = new Map();
for (const [l, w] of differences) {
  const [ours, wines] = [JSON.parse(l), JSON.parse(w)];
  const kind = `view ${ours[1]}: ${parts.filter((_, i) => JSON.stringify(ours[i + 2]) !== JSON.stringify(wines[i + 2])).join(', ')}`;
  byKind.set(kind, [...(byKind.get(kind) ?? []), [l, w]]);
}
for (const [kind, pairs] of byKind) {
  console.log(`${kind}: ${pairs.length}`);
  for (const [l, w] of pairs.slice(0, 3))
    console.log(`  Linux: ${l.slice(0, 300)}\n  Wine:  ${w.slice(0, 300)}`);
}
console.log(`${differences.length} of ${keys.length * 2} keys and views answered differently`);
console.log(`key functions on both targets: ${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exitCode = differences.length === 0 ? 0 : 1;
