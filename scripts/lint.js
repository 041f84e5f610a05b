'use strict';

// npm run lint: the C++ sources against .clang-format, the JavaScript and TypeScript against
// .prettierrc.json, package-lock.json against package.json, and no built or downloaded binary
// (a module, a program, a library, a Wine prefix) among the tracked files. Prints what differs;
// exits 1 when anything does. `npm run format` fixes the first two.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.join(__dirname, '..');

function run(title, command, args, options = {}) {
  console.log(`== ${title}`);
  const result = spawnSync(command, args, { cwd: root, stdio: 'inherit', ...options });
  if (result.error) console.log(result.error.message);
  return result.status === 0;
}

function trackedFiles(...patterns) {
  const listed = spawnSync('git', ['ls-files', ...patterns], { cwd: root, encoding: 'utf8' });
  return listed.stdout.split('\n').filter(Boolean);
}

// npm rewrites the lock file from package.json in a scratch folder; it must come out unchanged.
function lockInSync() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'registry-addon-lock-'));
  try {
    for (const file of ['package.json', 'package-lock.json']) {
      fs.copyFileSync(path.join(root, file), path.join(scratch, file));
    }
    const args = ['install', '--package-lock-only', '--ignore-scripts', '--no-audit', '--no-fund'];
    if (!run('package-lock.json in sync with package.json', 'npm', args, { cwd: scratch })) {
      return false;
    }
    const before = fs.readFileSync(path.join(root, 'package-lock.json'), 'utf8');
    const after = fs.readFileSync(path.join(scratch, 'package-lock.json'), 'utf8');
    if (before !== after) console.log('package-lock.json is out of date: run npm install');
    return before === after;
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// Binaries are built or fetched into ignored folders at build or test time, never committed.
function noBinariesTracked() {
  console.log('== no built or downloaded binary tracked');
  const binary = /\.(node|exe|dll|so|dylib|lib|a|o|obj|tgz)$|(^|\/)(dosdevices|drive_c)\//i;
  const found = trackedFiles().filter((file) => binary.test(file));
  for (const file of found) console.log(`tracked binary: ${file}`);
  return found.length === 0;
}

const prettier = require.resolve('prettier/bin/prettier.cjs');
const results = [
  run('clang-format', 'clang-format', ['--dry-run', '--Werror', ...trackedFiles('*.cc', '*.h')]),
  run('prettier', process.execPath, [
    prettier,
    '--check',
    ...trackedFiles('*.js', '*.mjs', '*.ts', '*.mts'),
  ]),
  lockInSync(),
  noBinariesTracked(),
];
process.exit(results.every(Boolean) ? 0 : 1);
