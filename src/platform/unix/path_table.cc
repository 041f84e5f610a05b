#include "path_table.h"

namespace registry_unix {

std::uint64_t PathTable::kept_bits = ~0ull;

std::uint64_t PathTable::hash_of(std::u16string_view path) {
  PathHash hash;
  hash.add(path);
  return hash.value();
}

void PathTable::reset(std::size_t count) {
  // At most about two thirds full, a power of two so that a mask picks the slot.
  std::size_t size = 16;
  while (size * 2 < count * 3) size *= 2;
  slots_.assign(size, Slot());
  used_ = 0;
}

std::uint32_t& PathTable::slot(std::uint64_t hash) {
  hash &= kept_bits;
  if ((used_ + 1) * 3 > slots_.size() * 2) {
    std::vector<Slot> old = std::move(slots_);
    reset((used_ + 1) * 2);
    for (const Slot& kept : old) {
      if (kept.value != kMissing) {
        slot(std::uint64_t(kept.hash_high) << 32 | kept.hash_low) = kept.value;
      }
    }
  }
  std::size_t mask = slots_.size() - 1;
  std::size_t at = home(hash);
  while (slots_[at].value != kMissing && !holds(slots_[at], hash)) at = (at + 1) & mask;
  Slot& found = slots_[at];
  if (found.value == kMissing) {
    found.hash_low = static_cast<std::uint32_t>(hash);
    found.hash_high = static_cast<std::uint32_t>(hash >> 32);
    ++used_;
  }
  return found.value;
}

std::uint32_t PathTable::find(std::uint64_t hash) const {
  if (slots_.empty()) return kMissing;
  hash &= kept_bits;
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = home(hash); slots_[at].value != kMissing; at = (at + 1) & mask) {
    if (holds(slots_[at], hash)) return slots_[at].value;
  }
  return kMissing;
}

}  // namespace registry_unix
