'use strict';

// The first line of a hive file that the Linux layer does not read, for a refused write to
// name: the layer rewrites only a hive it read whole. Follows the forms Wine reads (blanks
// around `=` and in hex lists, `str:"..."`, CRLF, indented lines).
const quoted = String.raw`"(?:[^"\\]|\\.)*"`;
const hexList = String.raw`(?:\s*[0-9a-fA-F]{1,2}\s*,?)*\s*`;
const data = [
  String.raw`${quoted}`,
  String.raw`str(?:\([0-9a-fA-F]{1,8}\))?:${quoted}`,
  String.raw`dword:\s*[0-9a-fA-F]{1,8}`,
  String.raw`hex(?:\([0-9a-fA-F]{1,8}\))?:${hexList}\\?`,
].join('|');
const valueLine = new RegExp(String.raw`^\s*(?:@|${quoted})\s*=\s*(?:${data})\s*$`);
const keyLine = new RegExp(String.raw`^\s*\[(?:[^\]\\]|\\.)*\]\s*\d*\s*$`);
const continuation = new RegExp(String.raw`^${hexList}\\?\s*$`);

// The 1-based number of the first line not read, or 0 when every line is.
function firstUnreadLine(text) {
  const lines = text.split('\n');
  if (lines[0].trim() !== 'WINE REGISTRY Version 2') return 1;
  let inKey = false;
  let continued = false;
  for (let i = 1; i < lines.length; i++) {
    const line = lines[i];
    const trimmed = line.trim();
    if (continued) {
      if (!continuation.test(line)) return i + 1;
      continued = trimmed.endsWith('\\');
    } else if (trimmed === '' || trimmed.startsWith(';') || trimmed.startsWith('#')) {
      continue;
    } else if (keyLine.test(line)) {
      inKey = true;
    } else if (inKey && valueLine.test(line)) {
      continued = /^\s*(?:@|"(?:[^"\\]|\\.)*")\s*=\s*hex/.test(line) && trimmed.endsWith('\\');
    } else {
      return i + 1;
    }
  }
  return continued ? lines.length : 0;
}

module.exports = { firstUnreadLine };
