'use strict';

// Checks of the cross-built registry_keys.node, read with the mingw-w64 binutils: the same
// shape as registry.node, at Node-API version 6.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { symbols } = require('node-api-headers');

const file = path.join(__dirname, '..', '..', 'prebuilds', 'win32-x64', 'registry_keys.node');

function tool(name, ...args) {
  return execFileSync(`x86_64-w64-mingw32-${name}`, [...args, file], { encoding: 'utf8' });
}

test('the only export is _register_registry_, in a file named registry_keys.node', () => {
  const headers = tool('objdump', '-p');
  const exports = headers.slice(headers.indexOf('[Ordinal/Name Pointer] Table'));
  const names = [...exports.matchAll(/^\s+\[\s*\d+\] (\S+)$/gm)].map((m) => m[1]);
  assert.deepEqual(names, ['_register_registry_']);
  assert.match(headers, /^Name\s+[0-9a-f]+ registry_keys\.node$/m);
});

test('Node-API is imported from node.exe only, and only functions of versions 1 to 6', () => {
  const imported = [...tool('nm').matchAll(/ __imp_(napi_\w+)$/gm)].map((m) => m[1]);
  const upToSix = new Set(
    [1, 2, 3, 4, 5, 6].flatMap((version) => [
      ...symbols[`v${version}`].js_native_api_symbols,
      ...symbols[`v${version}`].node_api_symbols,
    ]),
  );
  for (const name of imported) assert.ok(upToSix.has(name), `${name} is of a later version`);
  assert.ok(imported.includes('napi_create_bigint_uint64'));
  assert.match(tool('strings', '-a'), /^node\.exe$/m);
});

test('besides the host the file needs only system libraries: the C++ runtime is linked in', () => {
  const libraries = [...tool('objdump', '-p').matchAll(/DLL Name: (\S+)/g)].map((m) => m[1]);
  const system = ['advapi32.dll', 'kernel32.dll', 'msvcrt.dll'];
  for (const library of libraries) assert.ok(system.includes(library.toLowerCase()), library);
});
