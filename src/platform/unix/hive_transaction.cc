#include "hive_transaction.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hive_file.h"
#include "hive_store.h"
#include "registry/registry_batch.h"
#include "wineserver_probe.h"

namespace registry_unix {
namespace {

// Every hive file a batch may touch, in the order their locks are taken.
constexpr HiveId kLockOrder[] = {HiveId::kUser, HiveId::kMachine, HiveId::kDefaultUser};

struct HiveCopy {
  std::unique_ptr<Hive> hive;  // null while the hive has no file
  bool well_formed = true;     // understood as read and as changed; only such a hive is written
  bool changed = false;
};

}  // namespace

class HiveTransaction {
 public:
  LONG read(HiveId id, Hive*& hive) {
    if (LONG status = lock_all()) return status;
    auto found = copies_.find(id);
    if (found == copies_.end()) {
      HiveCopy copy;
      std::unique_ptr<FileMapping> file;
      FileIdentity identity;
      FileHold held;
      FileState state = map_file(file_to_replace(hive_path(prefix_, id)), file, identity, held);
      if (state == FileState::kUnreadable) return ERROR_ACCESS_DENIED;
      if (state == FileState::kPresent && !file->text().empty()) {
        copy.hive = Hive::load(std::move(file));
      }
      copy.well_formed = copy.hive == nullptr || copy.hive->well_formed();
      found = copies_.emplace(id, std::move(copy)).first;
    }
    hive = found->second.hive.get();
    return ERROR_SUCCESS;
  }

  LONG write(HiveId id, const std::function<LONG(Hive&, bool& changed)>& change) {
    if (!server_checked_) {
      if (wineserver_running(prefix_)) return ERROR_SHARING_VIOLATION;
      server_checked_ = true;
    }
    Hive* hive = nullptr;
    if (LONG status = read(id, hive)) return status;
    HiveCopy& copy = copies_[id];
    if (!copy.well_formed) return ERROR_BADDB;
    if (hive == nullptr) copy.hive = Hive::create(new_hive_header(id));
    bool changed = false;
    LONG status = change(*copy.hive, changed);
    copy.changed = copy.changed || changed;
    // A key changed that holds a line it does not understand: the hive is not written.
    if (changed && !copy.hive->changes_understood()) copy.well_formed = false;
    return copy.well_formed ? status : ERROR_BADDB;
  }

  LONG commit() {
    bool any_changed = false;
    for (const auto& [id, copy] : copies_) {
      if (copy.changed && !copy.well_formed) return ERROR_BADDB;
      any_changed = any_changed || copy.changed;
    }
    if (!any_changed) return ERROR_SUCCESS;
    if (wineserver_running(prefix_)) return ERROR_SHARING_VIOLATION;
    LONG status = ERROR_SUCCESS;
    for (HiveId id : kLockOrder) {
      auto found = copies_.find(id);
      if (found == copies_.end() || !found->second.changed) continue;
      FileIdentity written;
      FileHold held;
      HiveText text;
      found->second.hive->text_pieces(text);
      status = replace_file(file_to_replace(hive_path(prefix_, id)), text.pieces, written, held);
      if (status != ERROR_SUCCESS) break;
    }
    // Whatever was replaced is read anew by every thread's next read.
    note_hives_written();
    return status;
  }

 private:
  LONG lock_all() {
    if (!locks_.empty()) return ERROR_SUCCESS;
    if (!is_wine_prefix(prefix_)) return ERROR_PATH_NOT_FOUND;
    for (HiveId id : kLockOrder) {
      locks_.push_back(std::make_unique<HiveLock>(file_to_replace(hive_path(prefix_, id))));
      if (!locks_.back()->held()) {
        locks_.clear();
        return ERROR_ACCESS_DENIED;
      }
    }
    return ERROR_SUCCESS;
  }

  // The prefix as it was when the batch began, for all of its calls.
  std::string prefix_ = wine_prefix();
  bool server_checked_ = false;
  std::vector<std::unique_ptr<HiveLock>> locks_;
  std::map<HiveId, HiveCopy> copies_;
};

namespace {

thread_local std::unique_ptr<HiveTransaction> open_transaction;
// Batches open in any thread: while there are none, no thread need look at its own. A thread
// that opened one sees its own count.
std::atomic<int> open_transactions{0};

}  // namespace

HiveTransaction* current_transaction() {
  if (open_transactions.load(std::memory_order_relaxed) == 0) return nullptr;
  return open_transaction.get();
}

LONG transaction_hive(HiveTransaction& transaction, HiveId id, Hive*& hive) {
  return transaction.read(id, hive);
}

LONG transaction_write(HiveTransaction& transaction, HiveId id,
                       const std::function<LONG(Hive&, bool& changed)>& change) {
  return transaction.write(id, change);
}

}  // namespace registry_unix

namespace registry_addon {

void beginRegistryBatch() {
  if (!registry_unix::open_transaction) ++registry_unix::open_transactions;
  registry_unix::open_transaction = std::make_unique<registry_unix::HiveTransaction>();
}

LSTATUS commitRegistryBatch() {
  LSTATUS status = registry_unix::open_transaction->commit();
  abandonRegistryBatch();
  return status;
}

void abandonRegistryBatch() {
  if (registry_unix::open_transaction) --registry_unix::open_transactions;
  registry_unix::open_transaction.reset();
}

}  // namespace registry_addon
