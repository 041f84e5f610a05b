'use strict';

// One fs.watch of a Wine prefix folder, shared by every key watcher of that prefix. Node keeps
// memory for each folder watch it opens and closes (about 50 bytes), so a program that watches
// and closes keys in a loop would grow; the shared watch outlives its last watcher by a moment,
// unreferenced, so that the next watch() takes it over, and keeps the process alive only while
// a referenced watcher uses it.
const fs = require('node:fs');

// How long an unused folder watch waits for a new watcher before it closes.
const lingerMilliseconds = 1000;

const folders = new Map(); // prefix -> PrefixFolder

class PrefixFolder {
  #prefix;
  #watcher;
  #subscriptions = new Set();
  #referenced = 0;
  #closeTimer = null;

  constructor(prefix) {
    this.#prefix = prefix;
    try {
      this.#watcher = fs.watch(prefix, { persistent: true });
    } catch (error) {
      error.message = `cannot watch the Wine prefix ${prefix}: ${error.message}`;
      throw error;
    }
    // Every event counts, whatever file it names: a burst of hive writes may be reported as
    // one event naming a temporary file or the folder itself (Deno does), and a watcher reads
    // its key again and stays silent when nothing of it changed.
    this.#watcher.on('change', () => {
      for (const subscription of [...this.#subscriptions]) subscription.onChange();
    });
    this.#watcher.on('error', (error) => {
      this.#close();
      for (const subscription of [...this.#subscriptions]) subscription.onError(error);
    });
    this.#watcher.unref();
    folders.set(prefix, this);
  }

  add(subscription) {
    clearTimeout(this.#closeTimer);
    this.#closeTimer = null;
    this.#subscriptions.add(subscription);
  }

  remove(subscription) {
    this.#subscriptions.delete(subscription);
    if (this.#subscriptions.size > 0 || folders.get(this.#prefix) !== this) return;
    this.#closeTimer = setTimeout(() => this.#close(), lingerMilliseconds).unref();
  }

  ref() {
    if (this.#referenced++ === 0) this.#watcher.ref();
  }

  unref() {
    if (--this.#referenced === 0) this.#watcher.unref();
  }

  #close() {
    clearTimeout(this.#closeTimer);
    if (folders.get(this.#prefix) === this) folders.delete(this.#prefix);
    this.#watcher.close();
  }
}

// A watcher's share of its prefix folder's watch: onChange after each hive file event.
class PrefixSubscription {
  #folder;
  #referenced = false;
  #closed = false;

  constructor(prefix, onChange, onError) {
    this.#folder = folders.get(prefix) ?? new PrefixFolder(prefix);
    this.onChange = onChange;
    this.onError = onError;
    this.#folder.add(this);
    this.ref();
  }

  ref() {
    if (this.#closed || this.#referenced) return;
    this.#referenced = true;
    this.#folder.ref();
  }

  unref() {
    if (this.#closed || !this.#referenced) return;
    this.#referenced = false;
    this.#folder.unref();
  }

  close() {
    if (this.#closed) return;
    this.unref();
    this.#closed = true;
    this.#folder.remove(this);
  }
}

module.exports = { PrefixSubscription };
