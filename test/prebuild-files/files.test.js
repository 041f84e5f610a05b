'use strict';

// Checks of the prebuilt files themselves (`npm run prebuild` makes them), read with binutils:
// what each needs from the system it loads on, and what it offers the host.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const { modules, prebuiltFile } = require('../../lib/native');
const { targets } = require('../../scripts/prebuild');

// Node.js 18 to 24's own Linux builds need glibc 2.28 and GCC 8's C++ runtime at most: a module
// may need no later glibc and no C++ runtime of the system's at all.
const newestGlibc = [2, 28];
const linuxLibraries = [
  'libc.so.6',
  'libm.so.6',
  'libpthread.so.0',
  'libdl.so.2',
  'ld-linux-x86-64.so.2',
  'ld-linux-aarch64.so.1',
];
const windowsLibraries = ['advapi32.dll', 'kernel32.dll', 'msvcrt.dll'];
const machines = {
  'linux-x64': 'Advanced Micro Devices X86-64',
  'linux-arm64': 'AArch64',
};

const files = Object.keys(targets).flatMap((platform) =>
  modules.map((name) => ({ platform, name, file: prebuiltFile(name, platform) })),
);

const readelf = (file, ...args) =>
  execFileSync('readelf', ['-W', ...args, file], { encoding: 'utf8' });
const llvmObjdump = (file, ...args) =>
  execFileSync('llvm-objdump', [...args, file], { encoding: 'utf8' });
// True when the version named GLIBC_x.y[.z] is later than `limit`.
function laterThan(version, limit) {
  const parts = version.slice('GLIBC_'.length).split('.').map(Number);
  const i = parts.findIndex((part, index) => part !== (limit[index] ?? 0));
  return i !== -1 && parts[i] > (limit[i] ?? 0);
}

for (const { platform, name, file } of files) {
  test(`prebuilds/${platform}/${name}.node exists`, () => {
    assert.ok(fs.existsSync(file), `${file} is missing: run \`npm run prebuild\``);
  });
}

for (const { platform, name, file } of files.filter(({ platform }) =>
  platform.startsWith('linux-'),
)) {
  test(`${platform}/${name}.node: glibc 2.28 at most, no C++ runtime of the system's, nothing exported`, () => {
    assert.match(readelf(file, '-h'), new RegExp(`Machine:\\s+${machines[platform]}$`, 'm'));
    const needed = [...readelf(file, '-d').matchAll(/\(NEEDED\)\s+Shared library: \[(.+)\]/g)].map(
      (m) => m[1],
    );
    for (const library of needed) assert.ok(linuxLibraries.includes(library), `needs ${library}`);

    const versions = [...readelf(file, '-V').matchAll(/Name: (\S+)\s+Flags/g)].map((m) => m[1]);
    const foreign = versions.filter((version) => !/^GLIBC_\d+(\.\d+)*$/.test(version));
    assert.deepEqual(foreign, [], 'only glibc symbol versions');
    const tooNew = versions.filter((version) => laterThan(version, newestGlibc));
    assert.deepEqual(tooNew, [], `glibc ${newestGlibc.join('.')} at most`);

    // Every symbol the file takes from elsewhere is a versioned one of glibc or Node-API's,
    // which the host gives: anything else would fail to load.
    const symbols = readelf(file, '--dyn-syms')
      .split('\n')
      .map((line) => line.trim().split(/\s+/))
      .filter((fields) => ['GLOBAL', 'WEAK'].includes(fields[4]));
    const foreignImports = symbols
      .filter((fields) => fields[6] === 'UND' && fields[4] === 'GLOBAL')
      .map((fields) => fields[7])
      .filter((symbol) => !/@GLIBC_/.test(symbol) && !/^(napi|node_api)_\w+$/.test(symbol));
    assert.deepEqual(foreignImports, [], 'undefined symbols beside glibc and Node-API');
    const exported = symbols.filter((fields) => fields[6] !== 'UND').map((fields) => fields[7]);
    assert.deepEqual(exported, [], 'exported symbols');
  });
}

// The Windows x64 files have their own checks in test/windows/ (their Node-API imports are
// delay-loaded). The arm64 files cannot run here: their headers say what they would do. Zig's
// libunwind, linked in, marks its functions dllexport: those are the only exports beside the
// module's registration cell.
const unwinder = /^(_Unwind_\w+|unw_\w+|_GCC_specific_handler)$/;

for (const { platform, name, file } of files.filter(({ platform }) => platform === 'win32-arm64')) {
  test(`${platform}/${name}.node: arm64, the registration cell its only export beside libunwind's, Node-API from node.exe, system DLLs only`, () => {
    assert.match(llvmObjdump(file, '-f'), /file format coff-arm64$/m);
    const headers = llvmObjdump(file, '-p');
    const exportTable = headers.slice(headers.indexOf('Export Table:'));
    const exported = [...exportTable.matchAll(/^\s+\d+\s+0x[0-9a-f]+\s+(\S+)$/gm)].map((m) => m[1]);
    assert.deepEqual(
      exported.filter((symbol) => !unwinder.test(symbol)),
      ['_register_registry_'],
    );

    const imports = {};
    const importTables = headers.slice(
      headers.indexOf('The Import Tables:'),
      headers.indexOf('Export Table:'),
    );
    for (const block of importTables.split(/^\s+DLL Name: /m).slice(1)) {
      const library = block.slice(0, block.indexOf('\n')).toLowerCase();
      imports[library] = [...block.matchAll(/^\s+\d+\s+(\S+)$/gm)].map((m) => m[1]);
    }
    const napi = imports['node.exe'] ?? [];
    assert.ok(napi.length > 0, 'Node-API is imported from node.exe');
    assert.deepEqual(
      napi.filter((symbol) => !symbol.startsWith('napi_')),
      [],
      'node.exe gives Node-API only',
    );
    const others = Object.keys(imports).filter((library) => library !== 'node.exe');
    for (const library of others) assert.ok(windowsLibraries.includes(library), `needs ${library}`);
  });
}
