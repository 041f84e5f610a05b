'use strict';

// Whether a wineserver holds a prefix, found as the Linux layer finds it: a running wineserver
// holds a POSIX write lock on the file "lock" of its server folder, server-<dev>-<inode> (the
// prefix folder's device and inode in hex), in a "wine-*" folder under $TMPDIR (or /tmp), or
// in /tmp/.wine-<uid>. The held locks are read from /proc/locks (fcntl locks, not flock ones).
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

function serverParents() {
  const temp = process.env.TMPDIR || '/tmp';
  let names = [];
  try {
    names = fs.readdirSync(temp).filter((name) => name.startsWith('wine-'));
  } catch {
    // No temporary folder: no server folder either.
  }
  return [...names.map((name) => path.join(temp, name)), `/tmp/.wine-${os.userInfo().uid}`];
}

// "MAJOR:MINOR:INODE" of a file as /proc/locks names it (major and minor in hex), from a
// bigint stat.
function lockId({ dev, ino }) {
  const major = ((dev >> 8n) & 0xfffn) | ((dev >> 32n) & ~0xfffn);
  const minor = (dev & 0xffn) | ((dev >> 12n) & ~0xffn);
  const hex = (n) => n.toString(16).padStart(2, '0');
  return `${hex(major)}:${hex(minor)}:${ino}`;
}

function heldWriteLocks() {
  try {
    return fs
      .readFileSync('/proc/locks', 'utf8')
      .split('\n')
      .map((line) => line.trim().split(/\s+/))
      .filter((fields) => fields[1] !== 'FLOCK' && fields[3] === 'WRITE')
      .map((fields) => fields[5]);
  } catch {
    return [];
  }
}

// True when a wineserver runs for `prefix`.
function wineserverHolds(prefix) {
  let info;
  try {
    info = fs.statSync(prefix, { bigint: true });
  } catch {
    return false;
  }
  const server = `server-${info.dev.toString(16)}-${info.ino.toString(16)}`;
  const held = heldWriteLocks();
  return serverParents().some((parent) => {
    try {
      return held.includes(
        lockId(fs.statSync(path.join(parent, server, 'lock'), { bigint: true })),
      );
    } catch {
      return false;
    }
  });
}

module.exports = { wineserverHolds };
