// A hash table from the 64-bit hashes of folded key paths to numbers, 12 bytes a slot: no path
// is kept, so the caller checks a hit against the path it stands for. One number per hash: of
// two paths with the same hash, only the first gets a slot, and a lookup of the other finds a
// number that its check refuses.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace registry_unix {

// The hash of a folded path, taken a code unit at a time so that the hash of each prefix is at
// hand on the way: four units are mixed in at once, which keeps the chain of multiplications a
// quarter as long as the path.
class PathHash {
 public:
  void add(char16_t unit) {
    word_ |= std::uint64_t(unit) << (16 * (length_ & 3));
    if ((++length_ & 3) == 0) {
      state_ = step(state_, word_);
      word_ = 0;
    }
  }
  void add(std::u16string_view units) {
    for (char16_t unit : units) add(unit);
  }
  std::uint64_t value() const { return finish(state_, word_, length_); }
  // The state after four more units, packed in a word as add packs them.
  static std::uint64_t step(std::uint64_t state, std::uint64_t word) {
    return (state ^ word) * 0x100000001B3ull;
  }
  // The hash from the state after the last whole four units, and the units after them.
  static std::uint64_t finish(std::uint64_t state, std::uint64_t word, std::size_t length) {
    std::uint64_t hash = state ^ word ^ (length * 0x9E3779B97F4A7C15ull);
    hash = (hash ^ (hash >> 33)) * 0xFF51AFD7ED558CCDull;
    hash = (hash ^ (hash >> 33)) * 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 33);
  }
  static constexpr std::uint64_t kStart = 0xCBF29CE484222325ull;

 private:
  std::uint64_t state_ = kStart;
  std::uint64_t word_ = 0;
  std::size_t length_ = 0;
};

class PathTable {
 public:
  static constexpr std::uint32_t kMissing = UINT32_MAX;

  // Empties the table and makes room for `count` hashes; it grows when more are added.
  void reset(std::size_t count);
  // The number kept for `hash`, kMissing when there is none. The caller sets a new slot
  // (kMissing) before the next call.
  std::uint32_t& slot(std::uint64_t hash);
  std::uint32_t find(std::uint64_t hash) const;

  static std::uint64_t hash_of(std::u16string_view path);
  // The bits of a hash the table keeps: all of them, except in tests that make paths collide.
  static std::uint64_t kept_bits;

 private:
  struct Slot {
    std::uint32_t hash_low = 0;
    std::uint32_t hash_high = 0;
    std::uint32_t value = kMissing;
  };

  std::size_t home(std::uint64_t hash) const {
    return static_cast<std::size_t>(hash ^ (hash >> 29)) & (slots_.size() - 1);
  }
  static bool holds(const Slot& slot, std::uint64_t hash) {
    return slot.hash_low == static_cast<std::uint32_t>(hash) &&
           slot.hash_high == static_cast<std::uint32_t>(hash >> 32);
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace registry_unix
