'use strict';

// Watchers opened and closed in a loop: a key that exists (with and without its tree) and one
// that does not. Resident memory must stay flat once warmed up, and no handle may be left open.
// Runs the same under Linux node (on the prefix in WINEPREFIX) and under Windows node.exe.
//
//   node --expose-gc test/memory/watch-loop.js [--count N]     (10,000 by default)
//
// Exit status 1 when RSS grew by more than 8 MB after the first tenth of the loop, or when
// handles are left.
const { watch, createKey, removeKey } = require('../..');
const { fixtureKey } = require('../fixtures/registry-fixture');

const key = `HKEY_CURRENT_USER\\${fixtureKey}\\watch-loop\\${process.pid}`;
const thresholdMb = 8;
const countFlag = process.argv.indexOf('--count');
const count = countFlag < 0 ? 10000 : Number(process.argv[countFlag + 1]);
const turn = () => new Promise((resolve) => setTimeout(resolve, 20));

async function settledRss() {
  await turn();
  global.gc?.();
  await turn();
  return process.memoryUsage().rss / 2 ** 20;
}

async function main() {
  createKey(key);
  await turn();
  const handlesBefore = process._getActiveHandles().length;
  const started = Date.now();
  let warm;
  for (let i = 0; i < count; i++) {
    const path = i % 3 === 2 ? `${key}\\missing` : key;
    watch(path, { subtree: i % 3 === 1 }).close();
    if (i % 100 === 99) await turn();
    if (i + 1 === Math.ceil(count / 10)) warm = await settledRss();
  }
  const end = await settledRss();
  const handlesLeft = process._getActiveHandles().length - handlesBefore;
  removeKey(key, { recursive: true });
  const seconds = (Date.now() - started) / 1000;
  console.log(
    `watch/close x ${count}: ${seconds.toFixed(1)} s; RSS after warm-up ${warm.toFixed(1)} MB, at the end ${end.toFixed(1)} MB; handles left ${handlesLeft}`,
  );
  if (end - warm > thresholdMb || handlesLeft !== 0) {
    console.log('watch loop FAILED');
    process.exitCode = 1;
  }
}

main();
