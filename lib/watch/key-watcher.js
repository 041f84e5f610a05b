'use strict';

// A watcher of one key: changes reported by its source are gathered for a short burst, then the
// source says whether the key exists and whether its content changed, and one event tells what
// happened: 'add' when the key came into being, 'delete' when it went, else 'change'.
const { EventEmitter } = require('node:events');

// How long changes that come together are gathered into one event.
const burstMilliseconds = 30;

class KeyWatcher extends EventEmitter {
  #key;
  #source;
  #exists;
  #timer = null;
  #settling = false;
  #changedMeanwhile = false;
  #closed = false;
  #referenced = true;

  constructor(key, source) {
    super();
    this.#key = key;
    this.#source = source;
    try {
      this.#exists = source.start(
        () => this.#changed(),
        (error) => this.#fail(error),
      );
    } catch (error) {
      source.close();
      throw error;
    }
  }

  close() {
    if (this.#closed) return;
    this.#closed = true;
    clearTimeout(this.#timer);
    this.#timer = null;
    this.#source.close();
    this.emit('close');
  }

  ref() {
    this.#referenced = true;
    this.#timer?.ref();
    if (!this.#closed) this.#source.ref();
    return this;
  }

  unref() {
    this.#referenced = false;
    this.#timer?.unref();
    if (!this.#closed) this.#source.unref();
    return this;
  }

  #changed() {
    if (this.#closed) return;
    if (this.#settling) {
      this.#changedMeanwhile = true;
      return;
    }
    if (this.#timer) return;
    this.#timer = setTimeout(() => this.#settle(), burstMilliseconds);
    if (!this.#referenced) this.#timer.unref();
  }

  async #settle() {
    this.#timer = null;
    this.#settling = true;
    let outcome;
    try {
      outcome = await this.#source.evaluate();
    } catch (error) {
      this.#settling = false;
      this.#fail(error);
      return;
    }
    this.#settling = false;
    if (this.#closed) return;
    const type = eventType(this.#exists, outcome);
    this.#exists = outcome.exists;
    // Emitted outside this async function, so that a listener that throws does so as it would
    // from any other event, not as a rejected Promise.
    if (type) process.nextTick(() => this.#closed || this.emit('change', { type, key: this.#key }));
    if (this.#changedMeanwhile) {
      this.#changedMeanwhile = false;
      this.#changed();
    }
  }

  #fail(error) {
    process.nextTick(() => this.#closed || this.emit('error', error));
  }
}

function eventType(existed, { exists, changed }) {
  if (!existed) return exists ? 'add' : null;
  if (!exists) return 'delete';
  return changed ? 'change' : null;
}

module.exports = { KeyWatcher };
