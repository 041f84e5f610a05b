'use strict';

// Runs one command line: parses it, runs the command and prints its answer. Returns the exit
// status.
const { parseArgs } = require('node:util');
const { commands } = require('./commands');
const help = require('./help');
const { version } = require('../../package.json');
const { UsageError } = require('./usage-error');

const options = {
  json: { type: 'boolean' },
  type: { type: 'string' },
  view: { type: 'string' },
  recursive: { type: 'boolean' },
  expand: { type: 'boolean' },
  help: { type: 'boolean', short: 'h' },
  version: { type: 'boolean' },
};

function parse(argv) {
  let parsed;
  try {
    parsed = parseArgs({ args: argv, options, allowPositionals: true });
  } catch (error) {
    throw new UsageError(error.message);
  }
  const { values, positionals } = parsed;
  if (values.help) return { print: help };
  if (values.version) return { print: `${version}\n` };
  const [name, ...args] = positionals;
  if (name === undefined) throw new UsageError('no command given');
  const command = Object.hasOwn(commands, name) ? commands[name] : undefined;
  if (command === undefined) throw new UsageError(`unknown command "${name}"`);
  // Arguments in brackets may be left out.
  const required = command.args.filter((arg) => !arg.startsWith('[')).length;
  if (args.length < required || args.length > command.args.length) {
    throw new UsageError(`usage: registry-addon ${name} ${command.args.join(' ')}`);
  }
  if (values.type !== undefined && !command.typed) {
    throw new UsageError(`--type does not apply to ${name}`);
  }
  const flags = {};
  for (const flag of ['view', 'recursive', 'expand']) {
    if (values[flag] === undefined) continue;
    if (!(command.flags ?? []).includes(flag))
      throw new UsageError(`--${flag} does not apply to ${name}`);
    flags[flag] = values[flag];
  }
  return { command, args, type: values.type, flags, json: values.json === true };
}

function main(argv, { stdout, stderr }) {
  try {
    const parsed = parse(argv);
    if (parsed.print) {
      stdout.write(parsed.print);
      return 0;
    }
    const result = parsed.command.flags
      ? parsed.command.run(parsed.args, parsed.flags, parsed.type)
      : parsed.command.run(parsed.args, parsed.type);
    if (parsed.json) stdout.write(`${JSON.stringify(result.json)}\n`);
    else if (result.text !== undefined) stdout.write(`${result.text}\n`);
    if (result.status !== 0) stderr.write(`registry-addon: ${result.error}\n`);
    return result.status;
  } catch (error) {
    if (!(error instanceof UsageError)) throw error;
    stderr.write(`registry-addon: ${error.message} (see registry-addon --help)\n`);
    return 2;
  }
}

module.exports = { main };
