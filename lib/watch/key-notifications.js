'use strict';

// Windows: RegNotifyChangeKeyValue, waited for off the JavaScript thread by the native
// KeyNotifier. The key itself is watched (with its tree when `subtree`), and so is its parent,
// which tells when the key is removed. A missing key is followed by watching the tree of its
// nearest existing ancestor, which tells when it is created (Wine reports keys created on the
// way to a deeper one only to a watcher of the tree).

// The keys above `key`, nearest first, up to its root.
function ancestors(key) {
  const parts = key.replace(/\\+$/, '').split('\\');
  const above = [];
  for (let end = parts.length - 1; end >= 1; --end) above.push(parts.slice(0, end).join('\\'));
  return above;
}

class KeyNotifications {
  #KeyNotifier;
  #promises;
  #key;
  #subtree;
  #view;
  #onChange;
  #target = null;
  #targetChanged = false;
  #ancestor = null;
  #ancestorChanged = false;
  #referenced = true;

  constructor({ KeyNotifier, promises }, key, { subtree, view }) {
    this.#KeyNotifier = KeyNotifier;
    this.#promises = promises;
    this.#key = key;
    this.#subtree = subtree;
    this.#view = view;
  }

  start(onChange) {
    this.#onChange = onChange;
    this.#target = this.#open(this.#key, this.#subtree, () => {
      this.#targetChanged = true;
    });
    this.#watchAncestor();
    return this.#target !== null;
  }

  async evaluate() {
    const exists = (await this.#promises.keyInfo(this.#key, { view: this.#view })) !== undefined;
    const changed = this.#targetChanged;
    this.#targetChanged = false;
    const hadTarget = this.#target !== null;
    if (!exists) this.#target = this.#closed(this.#target);
    if (exists && (!this.#target || this.#target.ended)) {
      this.#closed(this.#target);
      this.#target = this.#open(this.#key, this.#subtree, () => {
        this.#targetChanged = true;
      });
    }
    // The parent of an existing key; the nearest ancestor of a missing one, once it may have moved.
    if (hadTarget !== exists || (!exists && this.#ancestorChanged)) this.#watchAncestor();
    return { exists, changed: hadTarget && changed };
  }

  ref() {
    this.#referenced = true;
    this.#target?.ref();
    this.#ancestor?.ref();
  }

  unref() {
    this.#referenced = false;
    this.#target?.unref();
    this.#ancestor?.unref();
  }

  close() {
    this.#target = this.#closed(this.#target);
    this.#ancestor = this.#closed(this.#ancestor);
  }

  #watchAncestor() {
    this.#ancestorChanged = false;
    const previous = this.#ancestor;
    this.#ancestor = null;
    for (const key of ancestors(this.#key)) {
      this.#ancestor = this.#open(key, this.#target === null, () => {
        this.#ancestorChanged = true;
      });
      if (this.#ancestor) break;
    }
    this.#closed(previous);
  }

  // A notifier of `key`, or null when the key does not exist. Each signal marks what changed
  // with `mark` and reports it; a notifier whose key went away is marked ended.
  #open(key, subtree, mark) {
    let notifier;
    const onSignal = (status) => {
      if (status !== 0) notifier.ended = true;
      mark();
      this.#onChange();
    };
    try {
      notifier = new this.#KeyNotifier(key, this.#view, subtree, onSignal);
    } catch (error) {
      if (error.errno === 2) return null;
      throw error;
    }
    notifier.ended = false;
    if (!this.#referenced) notifier.unref();
    return notifier;
  }

  #closed(notifier) {
    notifier?.close();
    return null;
  }
}

module.exports = { KeyNotifications };
