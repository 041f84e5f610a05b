'use strict';

// Promise calls on Linux work with the environment as it was when they were made, however the
// program changes process.env while they wait for a pool thread.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const registry = require('../..');
const promises = require('../../promises');
const { fixtureKey, freshFixturePrefix } = require('../fixtures/registry-fixture');

test(
  'on Linux a call works on the prefix WINEPREFIX named when it was made',
  { skip: process.platform !== 'linux' && 'Windows has one registry' },
  async (t) => {
    const saved = process.env.WINEPREFIX;
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'registry-addon-call-prefix-'));
    t.after(() => {
      process.env.WINEPREFIX = saved;
      fs.rmSync(folder, { recursive: true, force: true });
    });
    const key = `HKEY_CURRENT_USER\\${fixtureKey}\\call-prefix`;
    const prefixes = ['a', 'b'].map((name) => freshFixturePrefix(path.join(folder, name)));
    for (const prefix of prefixes) {
      process.env.WINEPREFIX = prefix;
      registry.setString(key, 'prefix', prefix);
    }
    // The environment changes while calls are queued: a variable of its own for each call, so
    // that the C library grows and moves its table of variables meanwhile.
    const calls = [];
    for (let i = 0; i < 200; i++) {
      const prefix = prefixes[i % 2];
      process.env.WINEPREFIX = prefix;
      calls.push(promises.getString(key, 'prefix', 'none').then((read) => [read, prefix]));
      process.env[`REGISTRY_ADDON_CALL_${i}`] = String(i);
    }
    for (const [read, prefix] of await Promise.all(calls)) assert.equal(read, prefix);
    for (let i = 0; i < 200; i++) delete process.env[`REGISTRY_ADDON_CALL_${i}`];
  },
);
