'use strict';

// Preloaded with --require: every module file (.node) that the package loads is taken from the
// folder named by REGISTRY_TEST_BUILD (an instrumented build) when that folder has a file of
// the same name, in this process, its workers and its child processes, wherever the package's
// loader would have found it.
const fs = require('node:fs');
const path = require('node:path');
const Module = require('node:module');

const buildDir = path.resolve(process.env.REGISTRY_TEST_BUILD);
const resolve = Module._resolveFilename;

Module._resolveFilename = function resolveFromTestBuild(request, ...rest) {
  if (request.endsWith('.node')) {
    const instrumented = path.join(buildDir, path.basename(request));
    if (fs.existsSync(instrumented)) return instrumented;
  }
  return resolve.call(this, request, ...rest);
};
