'use strict';

// The Promise variants against the synchronous functions: over every fixture key and value
// they give what the synchronous call gives; a wrong argument throws at once, the same error;
// a registry failure rejects with the same RegistryError; writes store what the synchronous
// writes store.
const test = require('node:test');
const assert = require('node:assert/strict');
const registry = require('../..');
const promises = require('../../promises');
const { fixtureKey } = require('../fixtures/registry-fixture');
const { signatures } = require('../fixtures/call-signatures');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { promises: mainExportPromises } = registry;
const fixtureKeys = [
  'read',
  'read\\no-value-here',
  'list',
  'list\\limits',
  'list\\with-default',
  'list\\empty',
];
const roots = ['HKEY_CURRENT_USER', 'HKEY_LOCAL_MACHINE', 'HKCU', 'HKLM'];
const scratch = `HKEY_CURRENT_USER\\${fixtureKey}\\promises\\${process.pid}`;

process.env.REGISTRY_ADDON_TEST_VAR = 'expanded';
process.env.REGISTRY_ADDON_LONG_VAR = 'L'.repeat(3000);

// The outcome of a call, as something deepEqual compares: its result, or what it threw.
function outcome(call) {
  try {
    return { result: call() };
  } catch (error) {
    return { threw: describeError(error) };
  }
}

async function settled(call) {
  let promise;
  try {
    promise = call();
  } catch (error) {
    return { threw: describeError(error) };
  }
  assert.ok(promise instanceof Promise, 'a Promise, or an error thrown at once');
  try {
    return { result: await promise };
  } catch (error) {
    return { rejected: describeError(error) };
  }
}

function describeError(error) {
  const { name, message, code, errno, syscall, path } = error;
  return { type: error.constructor, name, message, code, errno, syscall, path };
}

// Each call of `calls` made both ways gives the same result; a synchronous throw must be a
// throw at once, and a registry error a rejection with the same fields.
async function assertSameAsSync(calls) {
  for (const [name, ...args] of calls) {
    const sync = outcome(() => registry[name](...args));
    const later = await settled(() => promises[name](...args));
    const label = `${name}(${args.map((a) => String(a).slice(0, 60)).join(', ')})`;
    if (sync.threw && sync.threw.type === registry.RegistryError) {
      assert.deepEqual(later.rejected, sync.threw, label);
    } else {
      assert.deepEqual(later, sync, label);
    }
  }
}

test('promises holds every function, on the main export and as registry-addon/promises', () => {
  assert.equal(mainExportPromises, promises);
  const functions = Object.keys(registry).filter((name) => typeof registry[name] === 'function');
  for (const name of functions.filter((n) => !['RegistryError', 'watch'].includes(n))) {
    assert.equal(typeof promises[name], 'function', name);
  }
  assert.equal(promises.RegistryError, registry.RegistryError);
});

test('reads give what the synchronous reads give, for every fixture key and value', async () => {
  const calls = [];
  for (const root of roots) {
    for (const name of fixtureKeys) {
      const key = `${root}\\${fixtureKey}\\${name}`;
      calls.push(['listKeys', key], ['listValues', key], ['getKeyValues', key]);
      for (const { name: value } of registry.listValues(key) ?? []) {
        calls.push(
          ['readValue', key, value],
          ['readValue', key, value, { expand: true }],
          ['getString', key, value, '<default>'],
          ['getUInt32', key, value, 7],
        );
      }
      calls.push(
        ['readValue', key, 'missing'],
        ['getString', key, 'missing', 'd'],
        ['getUInt32', key, 'missing', 3],
      );
    }
  }
  calls.push(
    ['listKeys', `HKCU\\${fixtureKey}\\missing`],
    ['keyInfo', `HKCU\\${fixtureKey}\\missing`],
    ['listValues', `HKCU\\${fixtureKey}\\list`, { view: 32 }],
    ['getString', `${fixtureKey}\\read`, 'fallback', 'd'],
    ['getString', 'registry-addon-tests\\read', 'classes_sz', 'd'],
    ['getRegistryKeyName', 'some setting \u00e9'],
  );
  await assertSameAsSync(calls);
  const info = await promises.keyInfo(`HKCU\\${fixtureKey}\\list`);
  assert.deepEqual(info, registry.keyInfo(`HKCU\\${fixtureKey}\\list`));
});

test('a wrong argument throws at once, the error the synchronous call throws', async () => {
  const notText = [undefined, null, 1, true, 10n, {}, [], new String('x')];
  const notNumber = [undefined, null, '1', true, 10n, {}, new Number(1)];
  const valid = { text: 'registry-addon-promises-unreached', number: 1 };
  const calls = [];
  for (const [name, kinds] of Object.entries(signatures)) {
    kinds.forEach((kind, index) => {
      for (const bad of kind === 'text' ? notText : notNumber) {
        const args = kinds.map((k) => valid[k]);
        args[index] = bad;
        calls.push([name, ...args]);
      }
    });
  }
  const key = `HKCU\\${fixtureKey}\\promises-unreached`;
  calls.push(
    ['listKeys', 42],
    ['listKeys', 'Software\\no-root'],
    ['listKeys', `${key}\0`],
    ['listValues', key, { view: 16 }],
    ['listValues', key, { view: '64' }],
    ['listValues', key, { veiw: 32 }],
    ['readValue', key, 5],
    ['readValue', key, 'n', { expand: 1 }],
    ['writeValue', key, 'n', 'REG_WHAT', 'x'],
    ['writeValue', key, 'n', 'REG_DWORD', 2 ** 32],
    ['writeValue', key, 'n', 'REG_DWORD', 'x'],
    ['writeValue', key, 'n', 'REG_MULTI_SZ', ['a', '']],
    ['writeValue', key, 'n', 'REG_QWORD', -1n],
    ['removeKey', 'HKCU'],
    ['removeKey', key, { recursive: 'yes' }],
    ['removeValue', key, 'n\0'],
    ['createKey', key, null],
  );
  await assertSameAsSync(calls);
  assert.equal(registry.keyInfo(key), undefined, 'nothing was written');
});

test('a registry failure rejects with the same RegistryError', async () => {
  registry.createKey(`${scratch}\\parent\\child`);
  await assertSameAsSync([['removeKey', `${scratch}\\parent`]]);
  await assert.rejects(promises.removeKey(`${scratch}\\parent`), registry.RegistryError);
  assert.equal(await promises.removeKey(`${scratch}\\parent`, { recursive: true }), true);
});

test('writes store what the synchronous writes store, and report the same', async () => {
  const writes = [
    ['writeValue', 'sz', 'REG_SZ', 'text \u00e9 \u{1F600} \ud800'],
    ['writeValue', 'expand', 'REG_EXPAND_SZ', '%REGISTRY_ADDON_TEST_VAR%'],
    ['writeValue', 'multi', 'REG_MULTI_SZ', ['a', 'b \u00e9']],
    ['writeValue', 'dword', 'REG_DWORD', 0xffffffff],
    ['writeValue', 'big', 'REG_DWORD_BIG_ENDIAN', 1],
    ['writeValue', 'qword', 'REG_QWORD', 2n ** 64n - 1n],
    ['writeValue', 'binary', 'REG_BINARY', Buffer.from([0, 1, 2])],
    ['writeValue', 'typed', 99, Buffer.alloc(0)],
    ['writeValue', 'large', 'REG_BINARY', Buffer.alloc(1 << 17, 7)],
    ['setString', 'eight-sz', 'text\0cut'],
    ['setUInt32', 'eight-n', -1],
    ['setBinaryValue', 'eight-bin', 'bytes'],
    ['removeValue', 'sz'],
    ['removeValue', 'never-there'],
    ['deleteKey', 'eight-n'],
    ['createKey', 'sub'],
    ['createKey', 'sub'],
    ['removeKey', 'sub'],
    ['removeKey', 'sub'],
  ];
  const both = { sync: `${scratch}\\sync`, later: `${scratch}\\later` };
  const target = (key, name, rest) =>
    ['createKey', 'removeKey'].includes(name) ? [`${key}\\${rest[0]}`] : [key, ...rest];
  for (const [name, ...rest] of writes) {
    const sync = outcome(() => registry[name](...target(both.sync, name, rest)));
    const later = await settled(() => promises[name](...target(both.later, name, rest)));
    assert.deepEqual(later, sync, name);
  }
  assert.deepEqual(await promises.listValues(both.later), registry.listValues(both.sync));
  assert.deepEqual(await promises.getKeyValues(both.later), registry.getKeyValues(both.sync));
  registry.removeKey(scratch, { recursive: true });
});

test('1,000 calls in flight on one key end as some serial order would, losing no write', async () => {
  const key = `${scratch}\\in-flight`;
  const calls = [];
  const shared = new Set();
  for (let i = 0; i < 1000; i++) {
    if (i % 4 === 0)
      calls.push(promises.writeValue(key, `own${i}`, 'REG_DWORD', i).then(() => ['own', i]));
    else if (i % 4 === 1) {
      shared.add(i);
      calls.push(
        promises
          .setUInt32(key.replace('HKCU', 'HKEY_CURRENT_USER'), 'shared', i)
          .then((ok) => ['shared', i, ok]),
      );
    } else if (i % 4 === 2)
      calls.push(promises.readValue(key, 'shared').then((found) => ['read', found]));
    else calls.push(promises.listValues(key).then((values) => ['list', values]));
  }
  const results = await Promise.all(calls);
  const values = new Map(registry.listValues(key).map(({ name, data }) => [name, data]));
  for (const [kind, a, b] of results) {
    if (kind === 'own') assert.equal(values.get(`own${a}`), a, `acknowledged write own${a} kept`);
    if (kind === 'shared') assert.equal(b, true);
    // A read sees nothing yet, or one of the values written.
    if (kind === 'read' && a !== undefined) assert.ok(shared.has(a.data), `read ${a.data}`);
    if (kind === 'list' && a !== undefined) {
      for (const { name, data } of a) {
        if (name.startsWith('own')) {
          assert.equal(data, Number(name.slice(3)));
        } else assert.ok(shared.has(data));
      }
    }
  }
  assert.equal(values.size, 251);
  assert.ok(shared.has(values.get('shared')), 'the shared value is one of those written');
  registry.removeKey(scratch, { recursive: true });
});

test('.reg files: exports, imports and their errors as the synchronous functions give them', async () => {
  const key = (side) => `HKEY_CURRENT_USER\\${fixtureKey}\\promises-reg\\${process.pid}\\${side}`;
  const text = (side) =>
    `Windows Registry Editor Version 5.00\r\n\r\n[${key(side)}\\sub]\r\n"s"="text \u00e9"\r\n"n"=dword:0000002a\r\n"-gone"=-\r\n`;
  const summaries = [registry.importText(text('sync')), await promises.importText(text('later'))];
  const [sync, later] = summaries.map((summary, i) =>
    JSON.parse(JSON.stringify(summary).replaceAll(i === 0 ? 'sync' : 'later', 'side')),
  );
  assert.deepEqual(later, sync);
  const exported = await promises.exportKey(key('later'));
  assert.equal(exported, registry.exportKey(key('sync')).replaceAll('sync', 'later'));
  assert.equal(
    await promises.exportKey(key('later'), undefined, { format: 'regedit4' }),
    registry.exportKey(key('later'), undefined, { format: 'regedit4' }),
  );

  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'promises-reg-'));
  const file = path.join(folder, 'tree.reg');
  assert.equal(await promises.exportKey(key('later'), file), undefined);
  assert.deepEqual(fs.readFileSync(file), Buffer.from(`\ufeff${exported}`, 'utf16le'));
  registry.removeKey(key('later'), { recursive: true });
  const fromFile = await promises.importFile(file);
  assert.deepEqual(fromFile.valuesWritten.length, 2);
  assert.equal(registry.readValue(`${key('later')}\\sub`, 'n').data, 42);

  await assertSameAsSync([
    ['importText', 'not a reg file'],
    [
      'importText',
      'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\x]\r\n"a"=dword:zz\r\n',
    ],
    ['importText', 42],
    ['importText', 'REGEDIT4', { view: 16 }],
    ['exportKey', `${key('later')}\\missing`],
    ['exportKey', key('later'), 42],
    ['exportKey', key('later'), undefined, { format: 'regedit6' }],
    ['importFile', 7],
  ]);
  // Reading the file is part of the work: a missing file rejects.
  await assert.rejects(promises.importFile(path.join(folder, 'missing.reg')), { code: 'ENOENT' });
  fs.rmSync(folder, { recursive: true });
  registry.removeKey(`HKEY_CURRENT_USER\\${fixtureKey}\\promises-reg\\${process.pid}`, {
    recursive: true,
  });
});
