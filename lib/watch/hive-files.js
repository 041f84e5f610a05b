'use strict';

// Linux: the hives are files of the Wine prefix, replaced whole on each write (by this package
// or by Wine's server when it saves). The prefix folder is watched; after each burst of file
// events the key is read again and compared with what it held, so that writes elsewhere in the
// same hive stay silent.
const path = require('node:path');
const os = require('node:os');
const { snapshotNow, snapshotLater } = require('./snapshot');
const { PrefixSubscription } = require('./prefix-folder');

function winePrefix() {
  return process.env.WINEPREFIX || path.join(os.homedir(), '.wine');
}

class HiveFiles {
  #key;
  #subtree;
  #view;
  #keys;
  #promises;
  #folder = null;
  #last;

  constructor({ keys, promises }, key, { subtree, view }) {
    this.#keys = keys;
    this.#promises = promises;
    this.#key = key;
    this.#subtree = subtree;
    this.#view = view;
  }

  // Reads the key now, so that a write right after watch() is reported; true when it exists.
  start(onChange, onError) {
    this.#last = snapshotNow(this.#keys, this.#key, this.#subtree, this.#view);
    this.#folder = new PrefixSubscription(winePrefix(), onChange, onError);
    return this.#last !== undefined;
  }

  async evaluate() {
    const now = await snapshotLater(this.#promises, this.#key, this.#subtree, this.#view);
    const changed = now !== this.#last;
    this.#last = now;
    return { exists: now !== undefined, changed };
  }

  ref() {
    this.#folder.ref();
  }

  unref() {
    this.#folder.unref();
  }

  close() {
    this.#folder?.close();
  }
}

module.exports = { HiveFiles };
