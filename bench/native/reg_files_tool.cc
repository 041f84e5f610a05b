// Export and import of .reg files from the command line, through the same code as the module,
// for the benchmark and the interop checks of both builds:
//   reg_files_tool export KEY FILE [regedit4]
//   reg_files_tool import FILE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "reg_files/reg_export.h"
#include "reg_files/reg_import.h"
#include "reg_files/reg_parser.h"
#include "reg_files/reg_roots.h"
#include "reg_files/reg_text.h"
#include "registry/text_conversion.h"

namespace {

using namespace registry_addon;

// Prints the failed call, its status and the key path converted to UTF-8 on stderr, and returns 1
// so callers can pass it straight back as the exit status.
int failed(const RegFailure& failure) {
  std::fprintf(stderr, "%s failed with error %ld on %s\n", failure.syscall,
               static_cast<long>(failure.status),
               wideToUtf8(failure.keyPath.data(), failure.keyPath.size()).c_str());
  return 1;
}

int exportFile(const std::string& path, const std::string& file, RegFormat format) {
  WideString wide = utf8ToWide(path);
  // Nothing comes back when the path does not start with a root key the splitter knows, and the
  // export stops with exit status 1.
  std::optional<RegKeyPath> split = splitRegKeyPath(wide.data(), wide.size());
  if (!split) {
    std::fprintf(stderr, "no root key in %s\n", path.c_str());
    return 1;
  }
  WideString text;
  RegFailure failure;
  // The tree is read in the 64-bit view and built as wide text, which is only turned into the
  // file's bytes, in the chosen format, on the next line.
  if (!exportRegTree(*split, KEY_WOW64_64KEY, format, text, failure)) return failed(failure);
  std::ofstream(file, std::ios::binary) << encodeRegText(text, format);
  return 0;
}

int importFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // The whole file is read as raw bytes; turning them into text is left to parseRegFile.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RegScript script;
  RegParseError error;
  if (!parseRegFile(bytes, script, error)) {
    std::fprintf(stderr, "%s:%zu: %s\n", file.c_str(), error.line, error.message.c_str());
    return 1;
  }
  RegImportSummary summary;
  RegFailure failure;
  // The script is applied in the 64-bit view, as the export reads it.
  if (!applyRegScript(script, KEY_WOW64_64KEY, summary, failure)) return failed(failure);
  std::printf("%zu keys created, %zu removed, %zu values written, %zu removed\n",
              summary.keysCreated.size(), summary.keysRemoved.size(), summary.valuesWritten.size(),
              summary.valuesRemoved.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  // The optional fifth word selects the regedit4 format only when it is exactly "regedit4"; with
  // "export KEY out.reg foo" the format is version 5.
  if (command == "export" && (argc == 4 || argc == 5)) {
    bool regedit4 = argc == 5 && std::string(argv[4]) == "regedit4";
    return exportFile(argv[2], argv[3], regedit4 ? RegFormat::kRegedit4 : RegFormat::kVersion5);
  }
  if (command == "import" && argc == 3) return importFile(argv[2]);
  std::fprintf(stderr, "usage: reg_files_tool export KEY FILE [regedit4] | import FILE\n");
  // Exit status 2 marks a wrong command line, apart from 1 for a failed export or import.
  return 2;
}
