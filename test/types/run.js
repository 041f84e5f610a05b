'use strict';

// The TypeScript declarations and both entry points as a consumer meets them: each consumer
// folder here (commonjs, esm) is copied into build/types, where node_modules/registry-addon
// links to this package, compiled with its own tsconfig.json, and run on its own copy of the
// example prefix. Exits 1 when a compile or a run fails.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..', '..');
const scratch = path.join(root, 'build', 'types');
const tsc = require.resolve('typescript/bin/tsc');
const consumers = ['commonjs', 'esm'];

function stage() {
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(path.join(scratch, 'node_modules'), { recursive: true });
  fs.writeFileSync(path.join(scratch, 'package.json'), '{ "private": true }\n');
  fs.symlinkSync(root, path.join(scratch, 'node_modules', 'registry-addon'), 'dir');
  fs.copyFileSync(path.join(__dirname, 'check.ts'), path.join(scratch, 'check.ts'));
  for (const consumer of consumers) {
    fs.cpSync(path.join(__dirname, consumer), path.join(scratch, consumer), { recursive: true });
    fs.cpSync(path.join(root, 'examples', 'prefix'), path.join(scratch, consumer, 'prefix'), {
      recursive: true,
    });
  }
}

function run(consumer, title, args) {
  console.log(`\n== ${consumer}: ${title}`);
  const { status } = spawnSync(process.execPath, args, {
    cwd: scratch,
    stdio: 'inherit',
    env: { ...process.env, WINEPREFIX: path.join(scratch, consumer, 'prefix') },
  });
  return status === 0;
}

stage();
const failed = consumers.filter(
  (consumer) =>
    !run(consumer, 'compile', [tsc, '-p', consumer]) ||
    !run(consumer, 'run', [path.join(consumer, 'usage.js')]),
);
if (failed.length > 0) console.log(`\nfailed: ${failed.join(', ')}`);
process.exit(failed.length > 0 ? 1 : 0);
