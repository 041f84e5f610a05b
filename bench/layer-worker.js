'use strict';

// One process of `npm run bench:linux-layer` (bench/linux-layer.js), on the prefix in
// WINEPREFIX. Prints one JSON line.
//   cold <scan-first|load-first>: in a fresh process, the minimal scan of system.reg and the
//     first getString under HKEY_LOCAL_MACHINE, each with its time, minor page faults and
//     growth of the heap and of the resident memory; then the first write (a setString under
//     HKEY_LOCAL_MACHINE) next to a bare durable replace of a file of system.reg's size.
//   cached <rounds>: ns per call of each cached case, in every round.
//   writes <rounds>: ns of a setString under HKEY_LOCAL_MACHINE and of a bare durable replace
//     of a file of the same size, alternately, in every round.
//   coherence <rounds>: how long after another process's write returned this process's
//     getString first reads the new value (ms, in every round), and how many of this process's
//     own writes its next getString missed.
//   calls <count> <none|allocations|callgrind> <case,...|all>: `count` calls of each case
//     named; `allocations` (allocation_counter.so preloaded) reports allocations per call,
//     `callgrind` (run under callgrind) dumps each case's costs under its name.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const registry = require('..');
const { roundsPerCall, jsRegistryKeyName } = require('./measure');
const { settingName } = require('./bench-key');

const reference = require(
  path.join(__dirname, '..', 'build', 'bench', 'linux', 'bench_addon.node'),
);
const prefix = process.env.WINEPREFIX;
const systemReg = path.join(prefix, 'system.reg');
const replaced = path.join(prefix, 'bench-replace.bin');
const machinePath = 'HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion';
const writePath = 'HKEY_LOCAL_MACHINE\\Software\\registry-addon-bench';
let writes = 0;

const cases = {
  getString: () => registry.getString(machinePath, 'ProductName', ''),
  'empty call': () => reference.emptyCall(machinePath, 'ProductName', ''),
  getRegistryKeyName: () => registry.getRegistryKeyName(settingName),
  'JavaScript hash': () => jsRegistryKeyName(settingName),
};

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// Time, minor page faults, heap and resident growth of one call of `run`.
function costs(run) {
  const faults = process.resourceUsage().minorPageFault;
  const heap = reference.heapInUse();
  const rss = process.memoryUsage.rss();
  const start = process.hrtime.bigint();
  run();
  const ns = Number(process.hrtime.bigint() - start);
  return {
    ns,
    faults: process.resourceUsage().minorPageFault - faults,
    heapBytes: reference.heapInUse() - heap,
    rssBytes: process.memoryUsage.rss() - rss,
  };
}

function write() {
  check(registry.setString(writePath, 'counter', `write ${writes++}`), 'a write was refused');
}

function replace() {
  reference.durableReplace(replaced, fs.statSync(systemReg).size);
}

function timed(run) {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start);
}

function cold(order) {
  const result = {};
  const steps = {
    scan: () =>
      (result.scan = costs(() => check(reference.minimalScan(systemReg) > 0, 'no key line'))),
    load: () => (result.load = costs(() => check(cases.getString() !== '', 'no ProductName'))),
  };
  if (order === 'scan-first') (steps.scan(), steps.load());
  else (steps.load(), steps.scan());
  result.replaceNs = timed(replace);
  result.firstWriteNs = timed(write);
  return result;
}

// Wall-clock ms, comparable between processes.
const wallMs = () => performance.timeOrigin + performance.now();

// Another process writes `text` and prints when its setString returned; meanwhile this one
// reads until it sees the text.
async function seenAfter(text) {
  const writer = spawn(process.execPath, [
    '-e',
    `const r = require(${JSON.stringify(path.join(__dirname, '..'))});
     if (!r.setString(${JSON.stringify(writePath)}, 'counter', ${JSON.stringify(text)})) process.exit(1);
     console.log(performance.timeOrigin + performance.now());`,
  ]);
  let output = '';
  writer.stdout.on('data', (chunk) => (output += chunk));
  const exited = new Promise((resolve) => writer.on('exit', resolve));
  const deadline = wallMs() + 5000;
  let seenAt;
  while (seenAt === undefined && wallMs() < deadline) {
    if (registry.getString(writePath, 'counter', '') === text) seenAt = wallMs();
  }
  check((await exited) === 0 && seenAt !== undefined, "the other process's write was not seen");
  // Seen before its setString returned (between its rename and its folder's fsync) counts as 0.
  return Math.max(0, seenAt - Number(output));
}

async function coherence(rounds) {
  write();
  let missed = 0;
  for (let i = 0; i < 100; i++) {
    write();
    if (registry.getString(writePath, 'counter', '') !== `write ${writes - 1}`) missed++;
  }
  const latencies = [];
  for (let i = 0; i < rounds; i++) latencies.push(await seenAfter(`other ${process.pid} ${i}`));
  return { latencies, missed };
}

function calls(count, probe, names) {
  const chosen = names === 'all' ? Object.keys(cases) : names.split(',');
  for (const name of chosen) for (let i = 0; i < 1000; i++) cases[name]();
  if (probe === 'callgrind') reference.callgrindStart();
  const allocations = {};
  for (const name of chosen) {
    const run = cases[name];
    const before = reference.allocationCount();
    for (let i = 0; i < count; i++) run();
    allocations[name] = (reference.allocationCount() - before) / count;
    if (probe === 'callgrind') reference.callgrindDump(name);
  }
  return probe === 'allocations' ? { allocations } : {};
}

async function main(mode, args) {
  let output;
  if (mode === 'cold') output = cold(args[0]);
  if (mode === 'cached') {
    const rounds = Number(args[0]);
    cases.getString();
    output = roundsPerCall(
      Object.entries(cases).map(([name, run]) => ({
        name,
        run,
        calls: name === 'getString' ? 20000 : 200000,
      })),
      rounds,
    );
  }
  if (mode === 'writes') {
    write();
    output = roundsPerCall(
      [
        { name: 'setString', calls: 1, run: write },
        { name: 'durable replace', calls: 1, run: replace },
      ],
      Number(args[0]),
    );
    check(
      registry.getString(writePath, 'counter', '') === `write ${writes - 1}`,
      'the last write is not read back',
    );
  }
  if (mode === 'coherence') output = await coherence(Number(args[0]));
  if (mode === 'calls') output = calls(Number(args[0]), args[1], args[2]);
  fs.rmSync(replaced, { force: true });
  console.log(JSON.stringify(output));
}

const [mode, ...args] = process.argv.slice(2);
main(mode, args).catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
