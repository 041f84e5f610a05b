'use strict';

// Timing helpers shared by the Linux and Windows parts of the benchmark.

// The median of `list`.
function median(list) {
  const sorted = [...list].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Kept where the optimiser cannot drop the calls that made it.
let lastResult;

// A timing loop of its own for one case, made from source so that V8 keeps its type feedback
// apart: a loop shared by every case sees all their functions at one call site and favours
// the first it met. Returns ns per call of `calls` calls of `run`.
function timingLoop() {
  return new Function(
    'run',
    'calls',
    `const start = process.hrtime.bigint();
    let result;
    for (let i = 0; i < calls; i++) result = run();
    const ns = Number(process.hrtime.bigint() - start) / calls;
    return [ns, result];`,
  );
}

// Each case is { name, calls, run }. Runs the cases in turn, round after round (a first round
// unrecorded, to warm up), so that a slow moment of the machine falls on all of them alike;
// returns each one's ns per call in every round ({ name: [ns, ...] }).
function roundsPerCall(cases, rounds) {
  const samples = new Map(cases.map(({ name }) => [name, []]));
  const loops = new Map(cases.map(({ name }) => [name, timingLoop()]));
  const measure = ({ name, calls, run }) => {
    const [ns, result] = loops.get(name)(run, calls);
    lastResult = result;
    return ns;
  };
  for (const testCase of cases) measure(testCase);
  for (let round = 0; round < rounds; round++) {
    for (const testCase of cases) samples.get(testCase.name).push(measure(testCase));
  }
  return Object.fromEntries(samples);
}

// Two cases timed call by call, alternately (which goes first alternates too), so that each
// call of one has a call of the other beside it in time: for calls whose cost swings with the
// machine (a round trip to another process), the fairest comparison. Returns each one's ns per
// call in every round ({ [a.name]: [ns, ...], [b.name]: [ns, ...] }).
function pairedRounds(a, b, calls, rounds) {
  const time = (run) => {
    const start = process.hrtime.bigint();
    lastResult = run();
    return Number(process.hrtime.bigint() - start);
  };
  const samples = { [a.name]: [], [b.name]: [] };
  for (let round = -1; round < rounds; round++) {
    let totalA = 0;
    let totalB = 0;
    for (let i = 0; i < calls; i++) {
      if (i % 2) {
        totalA += time(a.run);
        totalB += time(b.run);
      } else {
        totalB += time(b.run);
        totalA += time(a.run);
      }
    }
    // The first round warms up and is not recorded.
    if (round < 0) continue;
    samples[a.name].push(totalA / calls);
    samples[b.name].push(totalB / calls);
  }
  return samples;
}

// The same, each case's median ns per call.
function perCall(cases, rounds) {
  const samples = roundsPerCall(cases, rounds);
  return Object.fromEntries(Object.entries(samples).map(([name, list]) => [name, median(list)]));
}

// Figures from several runs ([{ name: ns }]) as one: each the median over the runs.
function medianOfRuns(runs) {
  return Object.fromEntries(
    Object.keys(runs[0]).map((name) => [name, median(runs.map((r) => r[name]))]),
  );
}

// The value name of a setting, as getRegistryKeyName derives it, in plain JavaScript: 5381,
// then for each UTF-8 byte of the name up to its first U+0000: times 33, XOR the byte as a
// signed 8-bit number, modulo 2^32.
function jsRegistryKeyName(name) {
  const end = name.indexOf('\0');
  const bytes = Buffer.from(end < 0 ? name : name.slice(0, end), 'utf8');
  let h = 5381;
  for (let i = 0; i < bytes.length; i++) h = (Math.imul(h, 33) ^ ((bytes[i] << 24) >> 24)) >>> 0;
  return `${name}_h${h}`;
}

module.exports = { median, roundsPerCall, pairedRounds, perCall, medianOfRuns, jsRegistryKeyName };
