'use strict';

module.exports = `Usage: registry-addon COMMAND ARGUMENTS [--json]

Reads and changes values in the Windows registry; on Linux, in the registry files of the Wine
prefix in $WINEPREFIX (else ~/.wine).

Commands:
  get PATH NAME                      print a string value; a REG_MULTI_SZ one string a line
  get-number PATH NAME               print a number value (REG_DWORD, or REG_BINARY of 4 bytes)
  list PATH                          print the names and values of a key
  set PATH NAME VALUE [--type T]     write a value; T is string (default), number or binary
  delete PATH NAME                   delete a value (done also when it was not there)
  key-name SETTING                   print the value name that stores a setting
  get-setting PATH SETTING           print a setting's value, as a number when it is one
  set-setting PATH SETTING VALUE [--type T]
                                     write a setting's value

  keys PATH                          print the names of a key's sub-keys
  values PATH                        print a key's values with their types
  get-value PATH NAME [--expand]     print one value's data (lists one item a line)
  set-value PATH NAME DATA [--type TYPE]
                                     write a value of any type (default REG_SZ)
  remove-value PATH NAME             remove a value
  create-key PATH                    create a key and the keys above it
  remove-key PATH [--recursive]      remove a key; with --recursive, its whole tree
  info PATH                          print a key's sub-key and value counts and last write time
  export PATH [FILE]                 write the key and its whole tree as a .reg file (regedit's
                                     "Version 5.00" form, UTF-16LE); without FILE, print it
  import FILE                        apply a .reg file (either form, UTF-16LE or UTF-8): all of
                                     it, or nothing when it does not parse

PATH begins with HKEY_CURRENT_USER\\, HKEY_LOCAL_MACHINE\\ or HKEY_CLASSES_ROOT\\ (any letter
case). Without one, get searches all three roots in that order, get-number and get-setting the
first two, list the first; set, set-setting and delete need one. Numbers are decimal or 0x hex,
from -2147483648 to 4294967295; a negative one is stored as its 32-bit two's complement. Put --
before arguments that begin with a dash: set PATH NAME --type number -- -1.

The commands from keys on take every root by its long or short name: HKEY_CURRENT_USER (HKCU),
HKEY_LOCAL_MACHINE (HKLM), HKEY_CLASSES_ROOT (HKCR), HKEY_USERS (HKU), HKEY_CURRENT_CONFIG
(HKCC). TYPE is a type name (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD,
REG_DWORD_BIG_ENDIAN, REG_QWORD, REG_BINARY, REG_NONE, ..., any letter case, REG_ optional) or
a number. DATA is text for REG_SZ and REG_EXPAND_SZ, a JSON array of strings for REG_MULTI_SZ,
a decimal or 0x number for the DWORDs and REG_QWORD, hexadecimal bytes for the other types.

Options:
  --json      print one JSON object on stdout, also when the value is absent or the write refused
  --type T    the type a value is written as (set, set-setting, set-value)
  --view V    the registry view, 64 (default) or 32 (the commands from keys on)
  --recursive remove a key's whole tree (remove-key)
  --expand    expand the environment variables of a REG_EXPAND_SZ (get-value)
  -h, --help  print this help
  --version   print the version

Exit status: 0 done, 1 the value or key is absent (or of another type: the message says which)
or the registry refused the call (the message says why when that can be told), or an export or
import failed, 2 a usage error.
`;
