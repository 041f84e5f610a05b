'use strict';

// The Linux build watching a key while Wine's own reg.exe changes it: the change reaches the
// hive file when Wine's server saves the registry, and the watcher reports it then. Runs on
// a prefix Wine has made (scripts/test.js gives it the Windows suite's prefix).
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { watch } = require('../..');
const { hasCommand } = require('../../scripts/wine-node');

const key = `HKEY_CURRENT_USER\\Software\\registry-addon-watch-wine\\${process.pid}`;
const env = { ...process.env, WINEDEBUG: '-all' };

function run(command, args) {
  return new Promise((resolve, reject) => {
    spawn(command, args, { env, stdio: 'ignore' }).on('exit', (status) =>
      status === 0
        ? resolve()
        : reject(new Error(`${command} ${args.join(' ')} exited with ${status}`)),
    );
  });
}

// Runs `wine reg ...args`, then waits until the server has saved the registry and exited.
async function wineReg(...args) {
  await run('wine', ['reg', ...args]);
  await run('wineserver', ['-w']);
}

test(
  'a key changed by wine reg is reported once its server saves',
  {
    skip: (process.platform !== 'linux' || !hasCommand('wine')) && 'needs the Linux build and Wine',
  },
  async () => {
    await run('wineserver', ['-w']);
    const events = [];
    const watcher = watch(key, (event) => events.push(event.type));
    try {
      const expect = async (expected, label) => {
        for (let waited = 0; events.length < expected.length && waited < 10000; waited += 50) {
          await new Promise((resolve) => setTimeout(resolve, 50));
        }
        await new Promise((resolve) => setTimeout(resolve, 300));
        assert.deepEqual(events, expected, label);
      };
      await wineReg('add', key, '/v', 'v', '/d', 'one', '/f');
      await expect(['add'], 'created');
      await wineReg('add', key, '/v', 'v', '/d', 'two', '/f');
      await expect(['add', 'change'], 'changed');
      await wineReg('delete', key, '/f');
      await expect(['add', 'change', 'delete'], 'removed');
    } finally {
      watcher.close();
    }
  },
);
