// Threads of one process calling the registry operations at once over one scratch prefix:
// the eight functions' shared operations and the key operations, reading, listing, writing and
// removing in the same keys of both hives. Built with ThreadSanitizer by
// test/soak/thread-sanitizer.js, which fails on any report. At the end every value a thread
// wrote and did not remove is there with its data.
//
// Usage: thread_stress [--threads N] [--rounds N]
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "key_operations/key_changes.h"
#include "key_operations/key_information.h"
#include "key_operations/sub_keys.h"
#include "key_operations/typed_values.h"
#include "key_operations/value_changes.h"
#include "registry/registry_operations.h"
#include "soak_support.h"

namespace soak {
namespace {

using registry_addon::KeyTarget;
using registry_addon::TypedValue;

const char* const kSharedPaths[] = {"HKEY_CURRENT_USER\\Software\\Stress\\Shared",
                                    "HKEY_LOCAL_MACHINE\\Software\\Stress\\Shared"};

KeyTarget target(HKEY root, const std::u16string& sub_key) {
  return {root, std::u16string(sub_key), KEY_WOW64_64KEY};
}

TypedValue dword_value(DWORD number) {
  TypedValue value;
  value.type = REG_DWORD;
  value.bytes = dword_data(number).bytes;
  return value;
}

// One thread's round: its own values and keys, and reads of what the others write.
void round_of(int thread, int round) {
  const std::string own = "t" + std::to_string(thread) + "-" + std::to_string(round);
  const HKEY root = round % 2 == 0 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  const std::string shared = kSharedPaths[round % 2];
  const KeyTarget shared_key = target(root, u"Software\\Stress\\Shared");
  const KeyTarget own_key = target(root, u"Software\\Stress\\Keys\\" + widen(own));

  if (!registry_addon::storeString(shared, own, own)) fail("storeString " + own);
  if (!registry_addon::storeNumber(shared, "counter", round)) fail("storeNumber counter");
  registry_addon::writeTypedValue(shared_key, widen("dword-" + own), dword_value(round));
  if (registry_addon::readString(shared, own, "") != own) fail("readString " + own);
  registry_addon::readNumber(shared, "counter", 0);
  registry_addon::listValues(shared);
  registry_addon::listTypedValues(shared_key);
  registry_addon::readTypedValue(shared_key, u"counter", false);
  registry_addon::queryKeyInformation(shared_key);

  registry_addon::createRegistryKey(target(root, own_key.subKey + u"\\child"));
  registry_addon::listSubKeys(target(root, u"Software\\Stress\\Keys"));
  if (!registry_addon::removeRegistryKey(own_key, true)) fail("removeRegistryKey " + own);
  if (!registry_addon::removeTypedValue(shared_key, widen("dword-" + own))) fail("remove " + own);
}

int run(int argc, char** argv) {
  Flags flags(argc, argv);
  const int threads = static_cast<int>(flags.number("--threads", 6));
  const int rounds = static_cast<int>(flags.number("--rounds", 40));
  std::string prefix = make_scratch_prefix("threads");

  std::vector<std::thread> workers;
  for (int thread = 0; thread < threads; ++thread) {
    workers.emplace_back([thread, rounds] {
      for (int round = 0; round < rounds; ++round) round_of(thread, round);
    });
  }
  for (std::thread& worker : workers) worker.join();

  for (int thread = 0; thread < threads; ++thread) {
    for (int round = 0; round < rounds; ++round) {
      const std::string own = "t" + std::to_string(thread) + "-" + std::to_string(round);
      if (registry_addon::readString(kSharedPaths[round % 2], own, "") != own) {
        fail("value " + own + " lost");
      }
    }
  }
  std::printf("thread stress: %d threads x %d rounds, no value lost\n", threads, rounds);
  remove_folder(prefix);
  return 0;
}

}  // namespace
}  // namespace soak

int main(int argc, char** argv) { return soak::run(argc, argv); }
