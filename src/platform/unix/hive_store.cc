#include "hive_store.h"

#include <time.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "environment.h"
#include "hive_file.h"
#include "hive_transaction.h"
#include "wineserver_probe.h"

namespace registry_unix {
namespace {

// A hive file as last found, held so that its identity tells it from any later file.
struct CachedHive {
  bool present = false;
  FileIdentity identity;
  FileHold held;
  std::unique_ptr<Hive> hive;  // null for a missing or empty file
};

// How long a reader goes on with what the last look at the prefix and its hive found before
// looking again: a change by another process is seen this much later at most (and after the
// time its reload takes); one by this process at once, since every write starts a new look.
constexpr long long kReadCheckWindowNs = 2'000'000;

std::mutex cache_mutex;

// When a look was last taken, to tell whether it is still within its window.
struct LastLook {
  long long at_ns = 0;
  unsigned long long writes = 0;
  bool taken = false;
};

// What the last look found for one hive of the prefix the environment names.
struct ReadView {
  std::string path;
  CachedHive* entry = nullptr;  // null when the folder is not a Wine prefix
  LastLook look;
};

// The environment the prefix was worked out from, its hives' paths, and what was last found.
struct PrefixView {
  bool has_wineprefix = false, has_home = false;
  std::string wineprefix, home;
  bool known = false;
  std::string prefix;
  bool is_prefix = false;
  LastLook prefix_look;  // of is_prefix
  ReadView hives[3];     // by HiveId
};

// The hives that have files, which a read looks at.
constexpr HiveId kHiveFiles[] = {HiveId::kUser, HiveId::kMachine, HiveId::kDefaultUser};

PrefixView prefix_view;
// Writes this process has begun: a read after one looks at the files again.
unsigned long long writes_begun = 0;
// Counts every change of what the hives hold, as far as this process knows; never 0.
std::uint64_t generation = 1;

// True when the variable is as `seen` recorded it; compares without allocating.
bool same_variable(const char* name, bool has, const std::string& seen) {
  const char* value = environment_variable(name);
  return value == nullptr ? !has : has && std::strcmp(value, seen.c_str()) == 0;
}

void record_variable(const char* name, bool& has, std::string& seen) {
  const char* value = environment_variable(name);
  has = value != nullptr;
  seen = has ? value : "";
}

// Readers look at the files again after this, whatever a write changes. Under cache_mutex.
void mark_written() {
  ++writes_begun;
  ++generation;
}

long long monotonic_ns() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

std::map<std::string, CachedHive>& cache() {
  static std::map<std::string, CachedHive> hives;
  return hives;
}

// The cache entry brought up to date with the file. kUnreadable when the file exists but
// cannot be read. The file is held, so an unchanged identity is the same file, unchanged: no
// read, by readers or writers, of a file this process loaded or wrote.
FileState refresh(const std::string& path, CachedHive*& entry) {
  entry = &cache()[path];
  FileIdentity identity;
  FileState state = stat_file(path, identity);
  if (state == FileState::kPresent && entry->present && entry->identity == identity) return state;
  std::unique_ptr<FileMapping> file;
  if (state == FileState::kPresent) state = map_file(path, file, identity, entry->held);
  ++generation;
  entry->hive.reset();
  entry->present = state == FileState::kPresent;
  if (!entry->present) {
    entry->held = FileHold();
    return state;
  }
  entry->identity = identity;
  // An empty file holds nothing to keep; it is treated like a missing one.
  if (!file->text().empty()) entry->hive = Hive::load(std::move(file));
  return state;
}

// Whether a look is recent enough to go by: taken within the window, and no write of this
// process begun since.
bool recent(const LastLook& look, long long now) {
  return look.taken && look.writes == writes_begun && now - look.at_ns < kReadCheckWindowNs;
}

// Works the prefix out again when WINEPREFIX or HOME changed since the last look; compares
// without allocating.
void check_environment() {
  PrefixView& view = prefix_view;
  // HOME matters only when WINEPREFIX is unset or empty.
  if (view.known && same_variable("WINEPREFIX", view.has_wineprefix, view.wineprefix) &&
      ((view.has_wineprefix && !view.wineprefix.empty()) ||
       same_variable("HOME", view.has_home, view.home))) {
    return;
  }
  record_variable("WINEPREFIX", view.has_wineprefix, view.wineprefix);
  record_variable("HOME", view.has_home, view.home);
  view.prefix = wine_prefix();
  for (HiveId hive : kHiveFiles) {
    ReadView& read = view.hives[static_cast<int>(hive)];
    read.path = hive_path(view.prefix, hive);
    read.look.taken = false;
  }
  view.prefix_look.taken = false;
  view.known = true;
  ++generation;
}

// The prefix's hive as the last look within the window found it, or as a new look finds it.
// Steady reads make no system call and allocate nothing: the file is looked at once per
// window. check_environment() comes first.
CachedHive* current_hive(HiveId id, long long now) {
  PrefixView& view = prefix_view;
  ReadView& read = view.hives[static_cast<int>(id)];
  if (recent(read.look, now)) return read.entry;
  if (!recent(view.prefix_look, now)) {
    view.is_prefix = is_wine_prefix(view.prefix);
    view.prefix_look = {now, writes_begun, true};
  }
  CachedHive* before = read.entry;
  read.entry = nullptr;
  if (view.is_prefix) refresh(read.path, read.entry);
  if (read.entry != before) ++generation;
  read.look = {now, writes_begun, true};
  return read.entry;
}

}  // namespace

unsigned long long file_time_now() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return 116444736000000000ull + static_cast<unsigned long long>(now.tv_sec) * 10000000ull +
         static_cast<unsigned long long>(now.tv_nsec) / 100;
}

LONG read_hive_since_with(HiveId id, std::uint64_t seen,
                          LONG (*read)(void* context, Hive* hive, bool unchanged), void* context) {
  if (id == HiveId::kUsers) return read(context, nullptr, false);
  if (HiveTransaction* transaction = current_transaction()) {
    Hive* hive = nullptr;
    if (LONG status = transaction_hive(*transaction, id, hive)) return status;
    return read(context, hive, false);
  }
  std::lock_guard<std::mutex> guard(cache_mutex);
  long long now = monotonic_ns();
  const ReadView& view = prefix_view.hives[static_cast<int>(id)];
  // What the caller found holds while no look found a change and the last look still stands.
  bool fresh = seen != 0 && seen == generation && recent(view.look, now) &&
               recent(prefix_view.prefix_look, now);
  CachedHive* entry = view.entry;
  if (!fresh) {
    check_environment();
    entry = current_hive(id, now);
  }
  return read(context, entry != nullptr ? entry->hive.get() : nullptr,
              seen != 0 && seen == generation);
}

LONG read_hive_with(HiveId id, LONG (*read)(void* context, Hive* hive), void* context) {
  auto read_any = [read, context](Hive* hive, bool) { return read(context, hive); };
  return read_hive_since(id, 0, read_any);
}

std::uint64_t hives_generation() {
  if (current_transaction() != nullptr) return 0;
  std::lock_guard<std::mutex> guard(cache_mutex);
  check_environment();
  long long now = monotonic_ns();
  for (HiveId id : kHiveFiles) current_hive(id, now);
  return generation;
}

void note_hives_written() {
  std::lock_guard<std::mutex> guard(cache_mutex);
  mark_written();
}

LONG write_hive(HiveId id, const std::function<LONG(Hive&, bool& changed)>& change) {
  // HKEY_USERS itself holds no values, and no keys but the user hives' roots.
  if (id == HiveId::kUsers) return ERROR_ACCESS_DENIED;
  if (HiveTransaction* transaction = current_transaction()) {
    return transaction_write(*transaction, id, change);
  }
  std::string prefix = wine_prefix();
  std::string path = file_to_replace(hive_path(prefix, id));
  if (!is_wine_prefix(prefix)) return ERROR_PATH_NOT_FOUND;
  // One look per write: with hundreds of Wine temporary folders it costs milliseconds, and a
  // second look just before the rename would not close the gap either.
  if (wineserver_running(prefix)) return ERROR_SHARING_VIOLATION;
  HiveLock lock(path);
  if (!lock.held()) return ERROR_ACCESS_DENIED;
  std::lock_guard<std::mutex> guard(cache_mutex);
  mark_written();
  CachedHive* entry;
  if (refresh(path, entry) == FileState::kUnreadable) return ERROR_ACCESS_DENIED;
  if (entry->hive && !entry->hive->well_formed()) return ERROR_BADDB;
  bool is_new = !entry->hive;
  std::unique_ptr<Hive> created = is_new ? Hive::create(new_hive_header(id)) : nullptr;
  Hive& hive = is_new ? *created : *entry->hive;
  bool changed = false;
  LONG status = change(hive, changed);
  if (!changed) return status;
  // A changed model no longer matches its file until the write succeeds.
  entry->present = false;
  std::unique_ptr<Hive> keep = is_new ? std::move(created) : std::move(entry->hive);
  if (status != ERROR_SUCCESS) return status;
  if (!keep->changes_understood()) return ERROR_BADDB;
  FileIdentity written;
  HiveText text;
  keep->text_pieces(text);
  status = replace_file(path, text.pieces, written, entry->held);
  if (status != ERROR_SUCCESS) return status;
  entry->present = true;
  entry->identity = written;
  entry->hive = std::move(keep);
  return ERROR_SUCCESS;
}

}  // namespace registry_unix
