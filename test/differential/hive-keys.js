'use strict';

// The key paths and symbolic links a Wine hive file holds, read from its text: enough to
// tell the probes what to ask, nothing more.
const escapes = { a: 7, b: 8, t: 9, n: 10, v: 11, f: 12, r: 13, e: 27 };

function unescape(text) {
  let out = '';
  for (let i = 0; i < text.length; i++) {
    if (text[i] !== '\\') {
      out += text[i];
      continue;
    }
    const next = text[++i];
    let match;
    if (next === 'x' && (match = /^[0-9a-fA-F]{1,4}/.exec(text.slice(i + 1)))) {
      out += String.fromCharCode(parseInt(match[0], 16));
      i += match[0].length;
    } else if ((match = /^[0-7]{1,3}/.exec(text.slice(i)))) {
      out += String.fromCharCode(parseInt(match[0], 8));
      i += match[0].length - 1;
    } else {
      out += next in escapes ? String.fromCharCode(escapes[next]) : next;
    }
  }
  return out;
}

// { keys: [path], links: [{ path, target }] } with paths as Wine names them in the file,
// components joined by single backslashes; every key above a listed key is listed too.
function hiveKeys(text) {
  const lines = Buffer.from(text, 'latin1').toString('utf8').split('\n');
  const keys = new Map();
  const links = [];
  let current = null;
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    const key = /^\[(.*)\](?: \d+)?\s*$/.exec(line);
    if (key) {
      current = unescape(key[1]).split('\\').filter(Boolean).join('\\');
      const parts = current.split('\\');
      for (let n = 1; n <= parts.length; n++) {
        const path = parts.slice(0, n).join('\\');
        if (!keys.has(path.toLowerCase())) keys.set(path.toLowerCase(), path);
      }
    } else if (line.trim() === '#link' && current !== null) {
      let data = '';
      for (let j = i + 1; j < lines.length; j++) {
        const value = /^"SymbolicLinkValue"=hex\(6\):(.*)$/.exec(lines[j]);
        if (!value) continue;
        let hex = value[1];
        while (hex.trimEnd().endsWith('\\')) hex = hex.trimEnd().slice(0, -1) + lines[++j].trim();
        data = Buffer.from(hex.split(',').filter(Boolean).map((b) => parseInt(b, 16))).toString('utf16le');
        break;
      }
      links.push({ path: current, target: data });
    }
  }
  return { keys: [...keys.values()], links };
}

module.exports = { hiveKeys };
