// Any bytes as a .reg file. The parser must answer without crashing; what it accepts must be
// written out again by the writer (regedit's Version 5.00 form) and read back to the same keys
// and values, so the writer's output always parses and nothing is lost on the way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "reg_files/reg_parser.h"
#include "reg_files/reg_text.h"
#include "reg_files/reg_writer.h"

namespace {

using namespace registry_addon;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "reg fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RegScript script;
  RegParseError error;
  if (!parseRegFile(std::string_view(reinterpret_cast<const char*>(data), size), script, error)) {
    check(error.line >= 1 && !error.message.empty(), "a refusal names its line and its fault");
    return 0;
  }
  WideString text;
  appendRegHeader(text, RegFormat::kVersion5);
  for (const RegKeyEdit& key : script.keys) {
    if (key.remove) continue;
    appendRegKeyLine(text, key.path.rootName, key.path.subKey);
    for (const RegValueEdit& value : key.values) {
      if (!value.remove) appendRegValue(text, value.value, RegFormat::kVersion5);
    }
    appendRegKeyEnd(text);
  }
  RegScript again;
  check(parseRegFile(encodeRegText(text, RegFormat::kVersion5), again, error),
        "the writer's output parses");
  std::size_t index = 0;
  for (const RegKeyEdit& key : script.keys) {
    if (key.remove) continue;
    check(index < again.keys.size(), "every key is read back");
    const RegKeyEdit& read = again.keys[index++];
    check(read.path.root == key.path.root && read.path.subKey == key.path.subKey,
          "a key reads back with its path");
    std::size_t value = 0;
    for (const RegValueEdit& written : key.values) {
      if (written.remove) continue;
      check(value < read.values.size(), "every value is read back");
      const RegValue& back = read.values[value++].value;
      check(back.name == written.value.name && back.type == written.value.type &&
                back.data == written.value.data,
            "a value reads back with its name, type and bytes");
    }
    check(value == read.values.size(), "no value is added");
  }
  check(index == again.keys.size(), "no key is added");
  return 0;
}
