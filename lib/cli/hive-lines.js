'use strict';

// The line of a hive file that keeps the Linux layer from writing a key, for a refused write to
// name. The layer writes nothing in a hive holding a line of no kind it knows (a key line it
// cannot read, or a line that is neither a value, an option, a comment nor blank), and does not
// rewrite a key holding a value it cannot read; the other keys' lines it copies as they are.
// Follows the forms Wine reads (blanks around `=` and in hex lists, `str:"..."`, CRLF, indented
// lines).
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

// The name inside a key line's brackets, as the file spells it.
const spelledName = (line) => line.slice(line.indexOf('[') + 1, line.lastIndexOf(']'));

// The 1-based number of the line that keeps the key `keyName` (its path in the hive, such as
// Software\Example) from being written, or 0 when none does: a line of no known kind anywhere,
// else the first value not read in that key's blocks, else the first value not read in any key
// (a key made below another changes that one's time stamp; a key spelt with escapes is not
// found by its spelling here).
function firstUnreadLine(text, keyName) {
  const lines = text.split('\n');
  if (lines[0].trim() !== 'WINE REGISTRY Version 2') return 1;
  const wanted = keyName.replace(/\\/g, '\\\\').toLowerCase();
  let inKey = false;
  let inWanted = false;
  let continued = false;
  let firstInKey = 0;
  let firstAnywhere = 0;
  const unread = (number) => {
    firstAnywhere ||= number;
    if (inWanted) firstInKey ||= number;
  };
  for (let i = 1; i < lines.length; i++) {
    const line = lines[i];
    const trimmed = line.trim();
    if (continued) {
      if (!continuation.test(line)) unread(i + 1);
      continued = trimmed.endsWith('\\');
    } else if (trimmed === '' || trimmed.startsWith(';') || trimmed.startsWith('#')) {
      continue;
    } else if (trimmed.startsWith('[')) {
      if (!keyLine.test(line)) return i + 1;
      inKey = true;
      inWanted = spelledName(line).toLowerCase() === wanted;
    } else if (inKey && (trimmed.startsWith('"') || trimmed.startsWith('@'))) {
      if (!valueLine.test(line)) unread(i + 1);
      continued = trimmed.endsWith('\\');
    } else {
      return i + 1;
    }
  }
  return firstInKey || firstAnywhere;
}

module.exports = { firstUnreadLine };
