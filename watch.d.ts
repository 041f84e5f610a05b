// watch(): events for changes of a registry key, or of its whole tree. A KeyWatcher is a
// Node.js EventEmitter; its events are declared here without needing Node.js's own types.

export interface WatchOptions {
  /** Watch every key below the key too. Default false: its values and its sub-keys' names. */
  subtree?: boolean;
  /** The registry view: 64 (default) or 32. */
  view?: 64 | 32;
}

export interface WatchEvent {
  /** 'add' when the key came into being, 'delete' when it was removed, else 'change'. */
  type: 'add' | 'delete' | 'change';
  /** The watched key's path, as given to watch(). */
  key: string;
}

export interface KeyWatcher {
  /** Stops watching; no event follows. */
  close(): void;
  /** The watcher keeps the process running (the default). */
  ref(): this;
  /** The watcher no longer keeps the process running. */
  unref(): this;
  on(event: 'change', listener: (event: WatchEvent) => void): this;
  on(event: 'error', listener: (error: Error) => void): this;
  on(event: 'close', listener: () => void): this;
  once(event: 'change', listener: (event: WatchEvent) => void): this;
  once(event: 'error', listener: (error: Error) => void): this;
  once(event: 'close', listener: () => void): this;
  off(event: 'change' | 'error' | 'close', listener: (...args: any[]) => void): this;
  removeAllListeners(event?: 'change' | 'error' | 'close'): this;
}

/**
 * Watches the key at `path` (which need not exist yet): one 'change' event per burst of
 * changes of its values or sub-keys (with `subtree`, of its whole tree).
 */
export function watch(path: string, listener?: (event: WatchEvent) => void): KeyWatcher;
export function watch(
  path: string,
  options: WatchOptions | undefined,
  listener?: (event: WatchEvent) => void,
): KeyWatcher;
