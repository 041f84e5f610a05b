'use strict';

// The event loop's longest stall while 10,000 reads run, measured with
// perf_hooks.monitorEventLoopDelay: the Promise variant (a bounded number in flight, each
// completion starting the next) against the same reads made synchronously in one loop, and
// against an idle loop for the same time, which shows what the machine itself adds (on a busy
// shared machine, being scheduled late). Runs alternate, several rounds; prints the median,
// lowest and highest of each figure. The delays include the 1 ms sampling interval.
//
//   node bench/event-loop-stall.js [--reads N] [--rounds N] [--in-flight N] [--wine]
//
// On Linux it reads the prefix in WINEPREFIX (build/bench-stall-prefix when unset); --wine runs
// the same script in Windows Node.js under Wine instead.
const fs = require('node:fs');
const path = require('node:path');
const { monitorEventLoopDelay } = require('node:perf_hooks');
const { median } = require('./measure');
const { hiveHeader } = require('../test/fixtures/wine-hive');

const root = path.join(__dirname, '..');
const flag = (name, fallback) => {
  const index = process.argv.indexOf(name);
  return index < 0 ? fallback : Number(process.argv[index + 1]);
};
const reads = flag('--reads', 10000);
const rounds = flag('--rounds', 5);
const inFlight = flag('--in-flight', 16);
const key = 'HKEY_CURRENT_USER\\Software\\registry-addon-bench\\stall';

function underWine() {
  const { windowsNode, runWindows, stopWineserver } = require('../scripts/wine-node');
  const prefix = path.join(root, 'build', 'bench-stall-wine-prefix');
  const args = process.argv.slice(2).filter((arg) => arg !== '--wine');
  const { status, output } = runWindows(
    windowsNode('20.20.2'),
    [path.relative(root, __filename), ...args],
    { prefix },
  );
  process.stdout.write(output);
  stopWineserver(prefix);
  process.exitCode = status;
}

// Runs `work` while the loop's delay is sampled every millisecond; the longest and the 99th
// percentile delay in ms, and the time taken.
async function sampled(work) {
  const histogram = monitorEventLoopDelay({ resolution: 1 });
  histogram.enable();
  // The histogram counts from its first sample on (reset() would drop that sample too).
  await new Promise((resolve) => setTimeout(resolve, 20));
  const started = process.hrtime.bigint();
  await work();
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  await new Promise((resolve) => setTimeout(resolve, 5));
  histogram.disable();
  return { max: histogram.max / 1e6, p99: histogram.percentile(99) / 1e6, seconds };
}

async function main() {
  if (process.platform === 'linux' && !process.env.WINEPREFIX) {
    // A folder is a Wine prefix when it holds system.reg.
    const prefix = path.join(root, 'build', 'bench-stall-prefix');
    const systemHive = path.join(prefix, 'system.reg');
    fs.mkdirSync(prefix, { recursive: true });
    if (!fs.existsSync(systemHive)) fs.writeFileSync(systemHive, hiveHeader('system.reg'));
    process.env.WINEPREFIX = prefix;
  }
  const registry = require('..');
  const { promises } = registry;
  for (let i = 0; i < 16; i++) registry.writeValue(key, `v${i}`, 'REG_SZ', `value ${i}`);

  const synchronous = async () => {
    for (let i = 0; i < reads; i++) registry.readValue(key, `v${i % 16}`);
  };
  const withPromises = () =>
    new Promise((resolve, reject) => {
      let started = 0;
      let done = 0;
      const next = () => {
        if (done === reads) return resolve();
        if (started === reads) return undefined;
        const i = started++;
        return promises.readValue(key, `v${i % 16}`).then(() => {
          done += 1;
          next();
        }, reject);
      };
      for (let i = 0; i < inFlight; i++) next();
    });

  const figures = { synchronous: [], promises: [], idle: [] };
  for (let round = 0; round < rounds; round++) {
    figures.synchronous.push(await sampled(synchronous));
    const promiseRun = await sampled(withPromises);
    figures.promises.push(promiseRun);
    const idle = () => new Promise((resolve) => setTimeout(resolve, promiseRun.seconds * 1000));
    figures.idle.push(await sampled(idle));
  }
  const spread = (list, pick) => {
    const values = list.map(pick);
    return `${median(values).toFixed(2)} (${Math.min(...values).toFixed(2)}-${Math.max(...values).toFixed(2)})`;
  };
  console.log(
    `${process.platform} node ${process.version}: ${reads} reads, ${rounds} rounds, ${inFlight} in flight`,
  );
  console.log('| reads | longest stall ms | p99 delay ms | total s |');
  console.log('|---|---|---|---|');
  for (const [name, list] of Object.entries(figures)) {
    console.log(
      `| ${name} | ${spread(list, (f) => f.max)} | ${spread(list, (f) => f.p99)} | ${spread(list, (f) => f.seconds)} |`,
    );
  }
  registry.removeKey(key, { recursive: true });
}

if (process.argv.includes('--wine')) underWine();
else main();
