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

PATH begins with HKEY_CURRENT_USER\\, HKEY_LOCAL_MACHINE\\ or HKEY_CLASSES_ROOT\\ (any letter
case). Without one, get searches all three roots in that order, get-number and get-setting the
first two, list the first; set, set-setting and delete need one. Numbers are decimal or 0x hex,
from -2147483648 to 4294967295; a negative one is stored as its 32-bit two's complement. Put --
before arguments that begin with a dash: set PATH NAME --type number -- -1.

Options:
  --json      print one JSON object on stdout, also when the value is absent or the write refused
  --type T    the type a value is written as (set, set-setting)
  -h, --help  print this help
  --version   print the version

Exit status: 0 done, 1 the value or key is absent (or of another type: the message says which)
or the write was refused (the message says why when that can be told), 2 a usage error.
`;
