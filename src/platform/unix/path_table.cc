#include "path_table.h"

namespace registry_unix {

std::uint32_t PathTable::kept_bits = ~0u;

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

void PathTable::add(std::uint64_t hash, std::uint32_t number) {
  if ((used_ + 1) * 3 > slots_.size() * 2) {
    std::vector<Slot> old = std::move(slots_);
    reset((used_ + 1) * 2);
    for (const Slot& kept : old) {
      if (kept.number != kMissing) put(kept.tag, kept.number);
    }
  }
  put(tag_of(hash), number);
}

void PathTable::put(std::uint32_t tag, std::uint32_t number) {
  std::size_t mask = slots_.size() - 1;
  std::size_t at = tag & mask;
  while (slots_[at].number != kMissing) at = (at + 1) & mask;
  slots_[at] = {tag, number};
  ++used_;
}

}  // namespace registry_unix
