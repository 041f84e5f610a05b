// Export and import through the Linux layer on scratch prefixes: a tree comes back identical,
// an import reports what it did, and a failed or killed import changes no hive.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "../platform/scratch_prefix.h"
#include "hive.h"
#include "reg_files_support.h"

namespace registry_addon {
namespace {

using Clock = std::chrono::steady_clock;

// The source prefix goes out of scope before the target one is created, so the import writes into
// hives that never held the tree.
TEST(RegImport, AnExportedTreeImportsIdentically) {
  std::string file;
  std::vector<std::string> original;
  {
    ScratchPrefix source;
    writeProbeTree(u"Software\\Probe");
    // The file uses the HKCU abbreviation while the comparison uses the full root name, so both
    // spellings go through splitRegKeyPath.
    file = exportBytes("HKCU\\Software\\Probe");
    original = exportLines("HKEY_CURRENT_USER\\Software\\Probe");
  }
  // A floor on the line count keeps an empty export on both sides from passing as equal.
  ASSERT_GT(original.size(), 25u);
  ScratchPrefix target;
  RegImportSummary summary;
  ASSERT_EQ(importBytes(file, &summary), ERROR_SUCCESS);
  EXPECT_EQ(exportLines("HKEY_CURRENT_USER\\Software\\Probe"), original);
  // There are six keys: Probe, Empty, Nested, Deeper, Deepest and the non-ASCII one. There are 21
  // values: 19 directly under Probe plus one each in Deepest and the non-ASCII key.
  EXPECT_EQ(summary.keysCreated.size(), 6u);
  EXPECT_EQ(summary.valuesWritten.size(), 21u);
}

TEST(RegImport, ReportsWhatItDid) {
  ScratchPrefix prefix;
  ASSERT_EQ(importBytes("REGEDIT4\n[HKCU\\Software\\Old\\Tree]\n\"keep\"=\"1\"\n\"drop\"=\"2\"\n"),
            ERROR_SUCCESS);
  RegImportSummary summary;
  // Removing Old reports Old only, not the Tree below it, and removing the missing key reports
  // nothing. New appears twice but is created once. "absent" is not counted, as no such value
  // existed. "a" is written in the first block and removed in the second, so it shows up once in
  // each list.
  ASSERT_EQ(importBytes("REGEDIT4\n"
                        "[-HKCU\\Software\\Old]\n"
                        "[-HKCU\\Software\\Missing]\n"
                        "[HKCU\\Software\\New]\n\"a\"=dword:1\n\"absent\"=-\n"
                        "[HKCU\\Software\\New]\n\"a\"=-\n",
                        &summary),
            ERROR_SUCCESS);
  auto path = [](const char* text) { return utf8ToWide(text); };
  EXPECT_EQ(summary.keysRemoved, std::vector<WideString>{path("HKEY_CURRENT_USER\\Software\\Old")});
  EXPECT_EQ(summary.keysCreated, std::vector<WideString>{path("HKEY_CURRENT_USER\\Software\\New")});
  ASSERT_EQ(summary.valuesWritten.size(), 1u);
  EXPECT_EQ(summary.valuesWritten[0].second, path("a"));
  ASSERT_EQ(summary.valuesRemoved.size(), 1u);
  EXPECT_EQ(summary.valuesRemoved[0].first, path("HKEY_CURRENT_USER\\Software\\New"));
  HKEY key;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Old", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}

// The first import makes both hives exist, so their text can be saved and compared byte for byte
// afterwards.
TEST(RegImport, AFailingCallLeavesEveryHiveAsItWas) {
  ScratchPrefix prefix;
  ASSERT_EQ(importBytes("REGEDIT4\n[HKLM\\Software\\Before]\n[HKCU\\Software\\Before]\n"),
            ERROR_SUCCESS);
  const std::string user = read_text(prefix.user_hive());
  const std::string machine = read_text(prefix.machine_hive());
  // Both hives change before the value name Wine refuses as too long.
  const std::string file =
      "REGEDIT4\n[HKLM\\Software\\A]\n\"v\"=\"1\"\n[-HKCU\\Software\\Before]\n"
      "[HKCU\\Software\\B]\n\"" +
      std::string(16384, 'n') + "\"=\"x\"\n";
  EXPECT_EQ(importBytes(file), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(read_text(prefix.user_hive()), user);
  EXPECT_EQ(read_text(prefix.machine_hive()), machine);
}

// The keys of the import below found in the hive file: all of them or none, whenever the
// importing process was killed.
std::size_t importedKeys(const std::string& hive, std::size_t keys) {
  // A kill could leave a half-written file, so the file is required to parse cleanly before its
  // keys are counted.
  auto parsed = registry_unix::Hive::parse(read_text(hive));
  EXPECT_TRUE(parsed->well_formed());
  std::size_t found = 0;
  for (std::size_t i = 0; i < keys; ++i) {
    // Names are looked up in uppercase in the hive.
    std::u16string name = u"SOFTWARE\\BULK\\K" + utf8ToWide(std::to_string(i));
    if (parsed->find(name) != nullptr) ++found;
  }
  return found;
}

TEST(RegImport, AKilledImportLandsWholeOrNotAtAll) {
  ScratchPrefix prefix;
  ASSERT_EQ(importBytes("REGEDIT4\n[HKCU\\Software\\Before]\n\"v\"=\"1\"\n"), ERROR_SUCCESS);
  const std::size_t keys = 4000;
  std::string file = "REGEDIT4\n";
  for (std::size_t i = 0; i < keys; ++i) {
    file += "[HKCU\\Software\\Bulk\\K" + std::to_string(i) + "]\n\"v\"=hex:01,02,03,04\n";
  }
  const std::string before = read_text(prefix.user_hive());
  auto runChild = [&]() {
    pid_t child = fork();
    // The child runs the whole import on a copy of this process. _exit keeps it from running the
    // parent's destructors and test teardown, and reports success as exit code 0.
    if (child == 0) _exit(importBytes(file) == ERROR_SUCCESS ? 0 : 1);
    return child;
  };
  // How long a whole import takes here, then kills spread over that time.
  auto start = Clock::now();
  pid_t timed = runChild();
  int status = 0;
  waitpid(timed, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto duration = Clock::now() - start;
  ASSERT_EQ(importedKeys(prefix.user_hive(), keys), keys);
  std::size_t whole = 0, none = 0;
  // Kills land at 1/8 through 8/8 of the measured import time. Each try starts again from the
  // saved hive, so every kill sees the same starting state.
  for (int step = 1; step <= 8; ++step) {
    write_text(prefix.user_hive(), before);
    pid_t child = runChild();
    std::this_thread::sleep_for(duration * step / 8);
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    std::size_t found = importedKeys(prefix.user_hive(), keys);
    // Each kill must leave either all 4000 keys or none, never a part of them.
    EXPECT_TRUE(found == 0 || found == keys) << found << " keys after a kill at step " << step;
    (found == 0 ? none : whole) += 1;
    if (found == 0) {
      EXPECT_EQ(read_text(prefix.user_hive()), before);
    }
  }
  // At least one kill must land before the hive is replaced, so that the "none" side is actually
  // exercised.
  EXPECT_GT(none, 0u);
}

}  // namespace
}  // namespace registry_addon
