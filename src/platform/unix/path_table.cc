#include "path_table.h"

#include <cstring>

namespace registry_unix {

void PathTable::reset(std::size_t count) {
  // At most half full, a power of two so that a mask picks the slot.
  std::size_t size = 16;
  while (size < count * 2) size *= 2;
  slots_.assign(size, Slot());
  used_ = 0;
}

std::uint64_t PathTable::extend(std::uint64_t hash, std::u16string_view more) {
  for (char16_t unit : more) hash = (hash ^ unit) * 0x100000001B3ull;
  return hash;
}

bool PathTable::holds(const Slot& slot, std::u16string_view path, std::uint64_t hash) {
  return slot.hash == hash && slot.length == path.size() &&
         std::memcmp(slot.path, path.data(), path.size() * sizeof(char16_t)) == 0;
}

std::size_t PathTable::slot_of(std::u16string_view path, std::uint64_t hash) const {
  std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(hash ^ (hash >> 32)) & mask;
  while (slots_[at].value != kMissing && !holds(slots_[at], path, hash)) at = (at + 1) & mask;
  return at;
}

std::uint32_t PathTable::add(std::u16string_view path, std::uint32_t value) {
  if ((used_ + 1) * 2 > slots_.size()) {
    std::vector<Slot> old = std::move(slots_);
    reset(used_ + 1);
    for (const Slot& slot : old) {
      if (slot.value != kMissing) add({slot.path, slot.length}, slot.value);
    }
  }
  std::uint64_t hash = hash_of(path);
  Slot& slot = slots_[slot_of(path, hash)];
  if (slot.value != kMissing) return slot.value;
  slot = {hash, path.data(), static_cast<std::uint32_t>(path.size()), value};
  ++used_;
  return kMissing;
}

void PathTable::put(std::u16string_view path, std::uint32_t value) {
  if (add(path, value) == kMissing) return;
  slots_[slot_of(path, hash_of(path))].value = value;
}

std::uint32_t PathTable::find(std::u16string_view path) const { return find(path, hash_of(path)); }

std::uint32_t PathTable::find(std::u16string_view path, std::uint64_t hash) const {
  if (slots_.empty()) return kMissing;
  return slots_[slot_of(path, hash)].value;
}

}  // namespace registry_unix
