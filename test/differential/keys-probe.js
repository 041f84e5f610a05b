'use strict';

// Asks the key functions (whichever build this Node.js loads) about every key of a list made
// by run.js, in both views, and writes one line per key and view: listKeys, listValues,
// keyInfo and readValue of every value (expanded too, for a REG_EXPAND_SZ). Run the same way by
// Linux Node.js and by Windows Node.js under Wine; run.js compares the two files.
const fs = require('node:fs');
const { listKeys, listValues, readValue, keyInfo } = require('../..');

const [keysFile, outFile] = process.argv.slice(2);
const { keys } = JSON.parse(fs.readFileSync(keysFile, 'utf8'));

// Data as JSON keeps it: bytes as hex, a bigint as its decimal text.
function plain(data) {
  if (data instanceof Uint8Array) return { hex: Buffer.from(data).toString('hex') };
  if (typeof data === 'bigint') return { qword: String(data) };
  return data;
}

// An answer, or the error's code when the call threw.
function answer(call) {
  try {
    return call();
  } catch (error) {
    return { error: error.code ?? error.name };
  }
}

const started = Date.now();
let calls = 0;
const lines = [];
for (const path of keys) {
  for (const view of [64, 32]) {
    const options = { view };
    const subKeys = answer(() => listKeys(path, options));
    const values = answer(() => listValues(path, options));
    const info = answer(() => keyInfo(path, options));
    const reads = [];
    for (const { name, type } of Array.isArray(values) ? values : []) {
      const read = answer(() => readValue(path, name, options));
      reads.push([read.type, plain(read.data)]);
      if (type === 'REG_EXPAND_SZ')
        reads.push(plain(answer(() => readValue(path, name, { view, expand: true })).data));
      calls += type === 'REG_EXPAND_SZ' ? 2 : 1;
    }
    calls += 3;
    const listed = Array.isArray(values)
      ? values.map((v) => [v.name, v.type, plain(v.data)])
      : values;
    const information =
      info && !info.error ? [info.subKeys, info.values, info.lastWriteTime.getTime()] : info;
    lines.push(
      JSON.stringify([path, view, subKeys ?? null, listed ?? null, information ?? null, reads]),
    );
  }
}
fs.writeFileSync(outFile, `${lines.join('\n')}\n`);
fs.writeFileSync(`${outFile}.stats`, JSON.stringify({ calls, ms: Date.now() - started }));
// The environment REG_EXPAND_SZ values expanded in, for the other build to use the same.
fs.writeFileSync(`${outFile}.env`, JSON.stringify(process.env));
