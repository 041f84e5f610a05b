'use strict';

// watch(): events for changes of a key's values and sub-keys, made here, by another process
// and (Windows build) by Wine's reg.exe; a key followed before it exists; silence for changes
// beside it; close() from the listener; many watchers; nothing left running after close().
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const path = require('node:path');
const registry = require('../..');
const { fixtureKey } = require('../fixtures/registry-fixture');

const { watch, writeValue, removeValue, createKey, removeKey } = registry;
const base = `HKCU\\${fixtureKey}\\watch\\${process.pid}`;
const packageRoot = path.join(__dirname, '..', '..');
// Long enough for one burst to be reported, on Linux and under Wine.
const quietMilliseconds = 300;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs `action`, then waits until `watcher` has emitted `expected.length` events and a quiet
// moment has passed; the event types must be `expected`.
async function expectEvents(watcher, action, expected, label) {
  const seen = [];
  const listener = (event) => seen.push(event);
  watcher.on('change', listener);
  await action();
  for (let waited = 0; seen.length < expected.length && waited < 5000; waited += 20)
    await sleep(20);
  await sleep(quietMilliseconds);
  watcher.off('change', listener);
  assert.deepEqual(
    seen.map((event) => event.type),
    expected,
    label,
  );
  return seen;
}

// Every watcher a test opens, closed at the end even when the test failed half-way.
const opened = [];
function watching(...args) {
  const watcher = watch(...args);
  opened.push(watcher);
  return watcher;
}

test.after(() => {
  opened.forEach((watcher) => watcher.close());
  removeKey(base, { recursive: true });
});

test('a value set, changed and removed: one change each', async () => {
  const key = `${base}\\values`;
  createKey(key);
  const watcher = watching(key);
  const [event] = await expectEvents(
    watcher,
    () => writeValue(key, 'v', 'REG_SZ', 'one'),
    ['change'],
    'set',
  );
  assert.deepEqual(event, { type: 'change', key });
  await expectEvents(watcher, () => writeValue(key, 'v', 'REG_DWORD', 2), ['change'], 'changed');
  await expectEvents(watcher, () => removeValue(key, 'v'), ['change'], 'removed');
  // A burst of writes is one event.
  const burst = () => {
    for (let i = 0; i < 20; i++) writeValue(key, `b${i}`, 'REG_DWORD', i);
  };
  await expectEvents(watcher, burst, ['change'], 'burst');
  watcher.close();
});

test('sub-keys: a child is seen with and without subtree, a grandchild only with subtree', async () => {
  const key = `${base}\\tree`;
  createKey(key);
  const flat = watching(key);
  const deep = watching(key, { subtree: true });
  for (const [watcher, subtree] of [
    [flat, false],
    [deep, true],
  ]) {
    const grandchildEvents = subtree ? ['change'] : [];
    const name = `child-${subtree}`;
    await expectEvents(
      watcher,
      () => createKey(`${key}\\${name}`),
      ['change'],
      `child created, subtree ${subtree}`,
    );
    await expectEvents(
      watcher,
      () => writeValue(`${key}\\${name}\\grandchild`, 'v', 'REG_SZ', 'x'),
      grandchildEvents,
      `grandchild written, subtree ${subtree}`,
    );
    await expectEvents(
      watcher,
      () => removeKey(`${key}\\${name}`, { recursive: true }),
      ['change'],
      `child removed, subtree ${subtree}`,
    );
  }
  flat.close();
  deep.close();
});

test('a key that does not exist yet: add, delete, add', async () => {
  const key = `${base}\\later\\deeper\\key`;
  const watcher = watching(key, { subtree: true });
  await expectEvents(watcher, () => createKey(`${base}\\later`), [], 'an ancestor created');
  await expectEvents(watcher, () => writeValue(key, 'v', 'REG_SZ', 'x'), ['add'], 'created');
  await expectEvents(
    watcher,
    () => removeKey(`${base}\\later`, { recursive: true }),
    ['delete'],
    'removed with its ancestors',
  );
  await expectEvents(watcher, () => createKey(key), ['add'], 'created again');
  await expectEvents(
    watcher,
    () => writeValue(key, 'v', 'REG_SZ', 'y'),
    ['change'],
    'then changed',
  );
  watcher.close();
});

test('changes beside the key stay silent', async () => {
  const key = `${base}\\quiet\\watched`;
  createKey(key);
  const watcher = watching(key, { subtree: true });
  await expectEvents(
    watcher,
    () => {
      writeValue(`${base}\\quiet\\sibling`, 'v', 'REG_SZ', 'x');
      writeValue(`${base}\\quiet`, 'v', 'REG_SZ', 'x');
      writeValue(`HKLM\\${fixtureKey}\\watch-${process.pid}`, 'v', 'REG_SZ', 'x');
    },
    [],
    'sibling, parent and the other hive',
  );
  watcher.close();
  removeKey(`HKLM\\${fixtureKey}\\watch-${process.pid}`);
});

test('a change made by another process', async () => {
  const key = `${base}\\other-process`;
  createKey(key);
  const watcher = watching(key);
  const script = `require(${JSON.stringify(packageRoot)}).writeValue(${JSON.stringify(key)}, 'v', 'REG_SZ', 'x')`;
  const write = () =>
    new Promise((resolve, reject) => {
      spawn(process.execPath, ['-e', script], { stdio: 'ignore' }).on('exit', (status) =>
        status === 0 ? resolve() : reject(new Error(`writer exited with ${status}`)),
      );
    });
  await expectEvents(watcher, write, ['change'], 'written by a child process');
  watcher.close();
});

test(
  "a change made by Wine's reg.exe",
  {
    skip:
      process.platform !== 'win32' &&
      'the Windows build runs reg.exe; the Linux build is checked against Wine by test/watch-wine',
  },
  async () => {
    const key = `${base}\\reg-exe`;
    const longKey = key.replace('HKCU', 'HKEY_CURRENT_USER');
    const watcher = watching(key);
    const reg = (...args) =>
      assert.equal(spawnSync('reg.exe', args, { stdio: 'ignore' }).status, 0);
    await expectEvents(
      watcher,
      () => reg('add', longKey, '/v', 'v', '/d', 'x', '/f'),
      ['add'],
      'reg add',
    );
    await expectEvents(
      watcher,
      () => reg('add', longKey, '/v', 'v', '/d', 'y', '/f'),
      ['change'],
      'reg add again',
    );
    await expectEvents(watcher, () => reg('delete', longKey, '/f'), ['delete'], 'reg delete');
    watcher.close();
  },
);

test('close() in the listener ends the events', async () => {
  const key = `${base}\\close-in-listener`;
  createKey(key);
  let calls = 0;
  const watcher = watching(key, () => {
    calls += 1;
    watcher.close();
  });
  writeValue(key, 'v', 'REG_SZ', 'x');
  await sleep(quietMilliseconds);
  writeValue(key, 'v', 'REG_SZ', 'y');
  await sleep(quietMilliseconds);
  assert.equal(calls, 1);
  watcher.close();
});

test('100 watchers at once, each told of its own key only', async () => {
  const keys = Array.from({ length: 100 }, (_, i) => `${base}\\many\\k${i}`);
  keys.forEach((key) => createKey(key));
  const seen = keys.map(() => []);
  const watchers = keys.map((key, i) => watching(key, (event) => seen[i].push(event.key)));
  keys.forEach((key, i) => i % 2 === 0 && writeValue(key, 'v', 'REG_DWORD', i));
  for (let waited = 0; seen.filter((s) => s.length).length < 50 && waited < 10000; waited += 50)
    await sleep(50);
  await sleep(quietMilliseconds);
  watchers.forEach((watcher) => watcher.close());
  assert.deepEqual(
    seen,
    keys.map((key, i) => (i % 2 === 0 ? [key] : [])),
  );
});

test('watchers opened and closed beside one another each keep hearing their key', async () => {
  const [first, second] = ['first', 'second'].map((name) => `${base}\\beside\\${name}`);
  [first, second].forEach((key) => createKey(key));
  const kept = watching(first);
  watching(second).close();
  await expectEvents(kept, () => writeValue(first, 'v', 'REG_DWORD', 1), ['change'], 'kept');
  kept.close();
  // Every watcher closed, then one opened again at once.
  const again = watching(second);
  await expectEvents(again, () => writeValue(second, 'v', 'REG_DWORD', 1), ['change'], 'again');
  again.close();
});

test('arguments are checked before anything is watched', () => {
  assert.throws(() => watch(42), TypeError);
  assert.throws(() => watch('Software\\no-root'), TypeError);
  assert.throws(() => watch(base, { subtree: 1 }), TypeError);
  assert.throws(() => watch(base, { view: 16 }), RangeError);
  assert.throws(() => watch(base, { recursive: true }), TypeError);
  assert.throws(() => watch(base, {}, 'listener'), TypeError);
});

test("closed watchers leave no handle behind; unref'd ones let the process exit", async () => {
  const key = `${base}\\handles`;
  createKey(key);
  const handles = () => process._getActiveHandles().length;
  // Handles close on the loop's next turn, those of earlier tests too.
  await sleep(100);
  const before = handles();
  for (let i = 0; i < 200; i++) watch(key, { subtree: i % 2 === 0 }).close();
  watch(`${key}\\missing`).close();
  await sleep(100);
  assert.equal(handles(), before);

  const load = `const { watch } = require(${JSON.stringify(packageRoot)}); const key = ${JSON.stringify(key)};`;
  for (const script of ['watch(key).unref();', 'watch(key).close(); watch(key).unref();']) {
    const started = Date.now();
    const child = spawnSync(process.execPath, ['-e', load + script], {
      stdio: 'ignore',
      timeout: 20000,
    });
    assert.equal(child.status, 0, `${script} exited by itself`);
    assert.ok(Date.now() - started < 20000);
  }
});
