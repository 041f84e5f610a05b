// The hash of folded key paths, and a hash table from them to numbers, 8 bytes a slot: 32 bits
// of the hash and the number. No path is kept: paths may share a hash, and the caller tells by
// the number whether it stands for the path it looks for.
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

  // Empties the table and makes room for `count` numbers; it grows when more are added.
  void reset(std::size_t count);
  // The first number kept under `hash` for which `is_it(number)` holds, to read or change;
  // null when there is none.
  template <typename IsIt>
  std::uint32_t* find(std::uint64_t hash, IsIt&& is_it) {
    if (slots_.empty()) return nullptr;
    std::uint32_t tag = tag_of(hash);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = tag & mask; slots_[at].number != kMissing; at = (at + 1) & mask) {
      if (slots_[at].tag == tag && is_it(slots_[at].number)) return &slots_[at].number;
    }
    return nullptr;
  }
  void add(std::uint64_t hash, std::uint32_t number);

  static std::uint64_t hash_of(std::u16string_view path);
  // The bits of a hash the table keeps: all 32, except in tests that make paths collide.
  static std::uint32_t kept_bits;

 private:
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t number = kMissing;
  };

  static std::uint32_t tag_of(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash ^ (hash >> 32)) & kept_bits;
  }
  void put(std::uint32_t tag, std::uint32_t number);

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace registry_unix
