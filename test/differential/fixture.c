/* Written through Wine by run.js: what a stock prefix lacks. Names outside ASCII and case
 * pairs Wine keeps apart, data of odd sizes and types, and symbolic links of every shape. */
#include <windows.h>
#include <wchar.h>

/* Builds one key of unusual values under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, then a target
   key and a set of link keys under HKEY_LOCAL_MACHINE that point to it, to each other, to nothing
   and outside the machine tree. Each failed create or set adds one to a counter that main returns,
   so an exit status of zero means everything was written. The option value 2 asks RegCreateKeyExW
   to make the key a symbolic link. */
#define REG_OPTION_CREATE_LINK_ 2

static int failures;

static HKEY create(HKEY root, const wchar_t* path, DWORD options) {
  HKEY key;
  /* A nonzero status is a failure; the NULL key then makes each later set on it count again, and
     no close is tried. */
  if (RegCreateKeyExW(root, path, 0, NULL, options, KEY_ALL_ACCESS, NULL, &key, NULL)) {
    failures++;
    return NULL;
  }
  return key;
}

static void set(HKEY key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
  if (key == NULL || RegSetValueExW(key, name, 0, type, (const BYTE*)data, size)) failures++;
}

static void link_key(const wchar_t* path, const wchar_t* target) {
  /* The target goes in SymbolicLinkValue as REG_LINK, sized as wcslen times the unit size, with no
     terminating NUL. */
  HKEY key = create(HKEY_LOCAL_MACHINE, path, REG_OPTION_CREATE_LINK_);
  set(key, L"SymbolicLinkValue", REG_LINK, target, (DWORD)(wcslen(target) * sizeof(wchar_t)));
  if (key) RegCloseKey(key);
}

static void values(HKEY root) {
  /* The last two names are a surrogate pair and a name mixing space, semicolon, quote, brackets
     and tab. */
  static const wchar_t* names[] = {L"\u00e9", L"\u00c9", L"\u03c3", L"\u03c2", L"\u03a3",
                                   L"\u0131", L"I", L"\u00b5", L"\u039c", L"\u01c5",
                                   L"\u01c4", L"\u65e5\u672c", L"\xd83d\xde00", L"a b;c\"[d]\t"};
  HKEY key = create(root, L"Software\\registry-addon-differential\\\u041a\u043b\u044e\u0447 \u00f1",
                    0);
  /* Each value holds its own name as data, NUL included: "I" is stored as 4 bytes. */
  for (int i = 0; i < (int)(sizeof names / sizeof *names); i++) {
    set(key, names[i], REG_SZ, names[i], (DWORD)((wcslen(names[i]) + 1) * sizeof(wchar_t)));
  }
  /* String data that breaks the usual form: three bytes, half a unit over; two units with no NUL;
     zero bytes; a NUL inside. */
  static const BYTE odd[] = {0x61, 0, 0x62};
  static const wchar_t unterminated[] = {L'a', L'b'};
  static const wchar_t inner_nul[] = L"a\0b";
  static const wchar_t multi[] = L"one\0two\0";
  static const wchar_t expand[] = L"%SystemRoot%\\x;%REGISTRY_ADDON_UNSET%";
  static BYTE big[8192];
  static wchar_t long_name[256];
  /* dword_short keeps only 3 bytes of this number and none only 2, so their sizes do not match
     their types. */
  DWORD number = 0x12345678;
  unsigned long long quad = 0x1122334455667788ull;
  for (int i = 0; i < (int)sizeof big; i++) big[i] = (BYTE)(i * 7);
  /* Index 255 keeps its static zero, so the name is 255 units and terminated. */
  for (int i = 0; i < 255; i++) long_name[i] = L'n';
  set(key, L"sz_odd", REG_SZ, odd, sizeof odd);
  set(key, L"sz_unterminated", REG_SZ, unterminated, sizeof unterminated);
  set(key, L"sz_empty", REG_SZ, "", 0);
  set(key, L"sz_inner_nul", REG_SZ, inner_nul, sizeof inner_nul);
  set(key, L"multi", REG_MULTI_SZ, multi, sizeof multi);
  set(key, L"expand", REG_EXPAND_SZ, expand, sizeof expand);
  set(key, L"dword", REG_DWORD, &number, sizeof number);
  set(key, L"dword_short", REG_DWORD, &number, 3);
  set(key, L"binary4", REG_BINARY, &number, sizeof number);
  set(key, L"qword", REG_QWORD, &quad, sizeof quad);
  set(key, L"none", REG_NONE, &number, 2);
  set(key, L"odd_type", 0x12345, &number, sizeof number);
  set(key, L"big", REG_BINARY, big, sizeof big);
  set(key, L"big_sz", REG_SZ, big, 4098);
  set(key, long_name, REG_SZ, L"x", 4);
  set(key, NULL, REG_SZ, L"default", 16);
  if (key) RegCloseKey(key);
}

int main(void) {
  values(HKEY_CURRENT_USER);
  values(HKEY_LOCAL_MACHINE);
  /* Creating Sub first also creates Target, which is then opened again for its own value. */
  HKEY target = create(HKEY_LOCAL_MACHINE, L"Software\\registry-addon-differential\\Target\\Sub", 0);
  set(target, L"below", REG_SZ, L"sub", 8);
  if (target) RegCloseKey(target);
  target = create(HKEY_LOCAL_MACHINE, L"Software\\registry-addon-differential\\Target", 0);
  set(target, L"v", REG_SZ, L"target", 14);
  if (target) RegCloseKey(target);
  /* Link targets are full native paths, so each name is appended to this root with swprintf. */
  const wchar_t* base = L"\\Registry\\Machine\\Software\\registry-addon-differential\\";
  wchar_t path[300];
/* The name argument is pasted onto a string literal, so it must itself be a literal. */
#define LINK(name, to)                                                            \
  swprintf(path, 300, L"%ls%ls", base, to);                                       \
  link_key(L"Software\\registry-addon-differential\\" name, path)
  LINK(L"Link", L"Target");
  LINK(L"LinkToLink", L"Link");
  LINK(L"Missing", L"Nowhere");
  LINK(L"LoopA", L"LoopB");
  LINK(L"LoopB", L"LoopA");
  LINK(L"SubLink", L"Target\\Sub");
  /* A target differing from Target only in letter case. */
  link_key(L"Software\\registry-addon-differential\\Upper",
           L"\\REGISTRY\\MACHINE\\SOFTWARE\\REGISTRY-ADDON-DIFFERENTIAL\\TARGET");
  link_key(L"Software\\registry-addon-differential\\ToUser",
           L"\\Registry\\User\\S-1-5-21-0-0-0-1000\\Software\\registry-addon-differential");
  /* A target without the \Registry root. */
  link_key(L"Software\\registry-addon-differential\\Relative",
           L"Software\\registry-addon-differential\\Target");
  return failures;
}
