'use strict';

// Runs the steps of scripts/test-steps.js: all of them, or those named on the command line.
//
//   npm test                        every step
//   npm test -- linux cli           the steps named, in the table's order
//   npm test -- --list              the steps and what each checks
//
// A step whose tools are not installed is skipped with the reason, except under CI=true, where
// that fails. Ends with a table of each step's result and time; exits 1 when a step failed.
const { spawnSync } = require('node:child_process');
const { hasCommand } = require('./wine-node');
const { steps } = require('./test-steps');

const root = require('node:path').join(__dirname, '..');
const inCi = process.env.CI === 'true';

function usage(message) {
  console.error(`${message}\nsteps: ${steps.map((s) => s.name).join(', ')} (npm test -- --list)`);
  process.exit(2);
}

function chosenSteps(argv) {
  const unknown = argv.filter((name) => !steps.some((s) => s.name === name));
  if (unknown.length > 0) usage(`unknown step: ${unknown.join(', ')}`);
  return argv.length === 0 ? steps : steps.filter((s) => argv.includes(s.name));
}

function list() {
  const width = Math.max(...steps.map((s) => s.name.length));
  for (const s of steps) {
    const tools = s.tools.length > 0 ? ` [needs ${s.tools.join(', ')}]` : '';
    console.log(`${s.name.padEnd(width)}  ${s.what}${tools}`);
  }
}

// Runs one command with its output shown; true when it exited 0.
function run(title, command, args, options = {}) {
  console.log(`\n== ${title}`);
  const result = spawnSync(command, args, { cwd: root, stdio: 'inherit', ...options });
  if (result.status !== 0) console.log(`== ${title}: failed`);
  return result.status === 0;
}

const seconds = (started) => (Date.now() - started) / 1000;

// Runs each step; returns its result ('passed', 'FAILED' or 'skipped'), why a part of it did
// not run, and its time.
function runStep(step, linuxBuild) {
  const notes = [];
  // True when every command is installed; otherwise notes which are not, failing under CI.
  let missingInCi = false;
  const need = (what, commands) => {
    const missing = commands.filter((c) => !hasCommand(c));
    if (missing.length === 0) return true;
    notes.push(`${what}: ${missing.join(', ')} not installed`);
    missingInCi ||= inCi;
    return false;
  };
  console.log(`\n==== ${step.name}: ${step.what}`);
  const started = Date.now();
  let result;
  if (!need(step.name, step.tools)) result = inCi ? 'FAILED' : 'skipped';
  else result = step.run({ run, need, linuxBuild }) && !missingInCi ? 'passed' : 'FAILED';
  const time = seconds(started);
  for (const note of notes) console.log(`== ${inCi ? 'cannot run' : 'skipped'}: ${note}`);
  console.log(`==== ${step.name}: ${result} in ${time.toFixed(1)} s`);
  return { name: step.name, result, time, notes };
}

function summary(results, total) {
  const width = Math.max(...results.map((r) => r.name.length));
  console.log('\nstep'.padEnd(width + 3) + 'result   time');
  for (const { name, result, time, notes } of results) {
    const why = notes.length > 0 ? `  (${notes.join('; ')})` : '';
    console.log(
      `${name.padEnd(width)}  ${result.padEnd(7)}  ${time.toFixed(1).padStart(6)} s${why}`,
    );
  }
  console.log(`${'total'.padEnd(width)}  ${''.padEnd(7)}  ${total.toFixed(1).padStart(6)} s`);
}

function main() {
  const argv = process.argv.slice(2);
  if (argv.includes('--list')) return list();
  const options = argv.filter((arg) => arg.startsWith('-'));
  if (options.length > 0) usage(`unknown option: ${options.join(', ')}`);
  const chosen = chosenSteps(argv);

  // The Linux build the steps that load the module use: built once, by the first that needs it.
  let built;
  const linuxBuild = () => {
    built ??= run('Linux build', process.execPath, [
      require.resolve('cmake-js/bin/cmake-js'),
      'compile',
    ]);
    return built;
  };
  const started = Date.now();
  const results = chosen.map((step) => runStep(step, linuxBuild));
  summary(results, seconds(started));
  const failed = results.some((r) => r.result === 'FAILED');
  console.log(failed ? '\nSome steps failed.' : '\nAll steps passed.');
  process.exitCode = failed ? 1 : 0;
}

main();
