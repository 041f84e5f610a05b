'use strict';

// What a watched key holds, as one string to compare: its values and its sub-keys' names, and
// with `subtree` the same for every key below it; undefined when the key does not exist. The
// walk is written once and read either at once (the synchronous functions) or off the
// JavaScript thread (their Promise variants).

function* walk(path, subtree, view) {
  const options = { view };
  const values = yield ['listValues', path, options];
  if (values === undefined) return undefined;
  const names = yield ['listKeys', path, options];
  if (names === undefined) return undefined;
  const keys = {};
  for (const name of names)
    keys[name] = subtree ? yield* walk(`${path}\\${name}`, true, view) : null;
  return { values, keys };
}

function text(tree) {
  if (tree === undefined) return undefined;
  return JSON.stringify(tree, (_, value) => (typeof value === 'bigint' ? `${value}n` : value));
}

function snapshotNow(api, path, subtree, view) {
  const steps = walk(path, subtree, view);
  let step = steps.next();
  while (!step.done) {
    const [call, ...args] = step.value;
    step = steps.next(api[call](...args));
  }
  return text(step.value);
}

async function snapshotLater(api, path, subtree, view) {
  const steps = walk(path, subtree, view);
  let step = steps.next();
  while (!step.done) {
    const [call, ...args] = step.value;
    step = steps.next(await api[call](...args));
  }
  return text(step.value);
}

module.exports = { snapshotNow, snapshotLater };
