// A hash table from folded key paths to numbers, looked up by a view of the path: no
// allocation and no sorted search on the read path. The paths themselves stay with the
// caller; the table keeps a view of each.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace registry_unix {

class PathTable {
 public:
  static constexpr std::uint32_t kMissing = UINT32_MAX;

  // Empties the table and makes room for `count` paths.
  void reset(std::size_t count);
  // Adds `path` (which must outlive the table's use of it) with `value` and returns kMissing;
  // when it is there already, returns its value and changes nothing.
  std::uint32_t add(std::u16string_view path, std::uint32_t value);
  // Adds `path` with `value`, or gives the path there already `value`.
  void put(std::u16string_view path, std::uint32_t value);
  std::uint32_t find(std::u16string_view path) const;
  // The same with the path's hash, which hash_of or extend gave.
  std::uint32_t find(std::u16string_view path, std::uint64_t hash) const;
  bool empty() const { return used_ == 0; }

  // The hash of the empty path, and of a path made longer by `more`: the hashes of a path's
  // prefixes, one pass over it.
  static constexpr std::uint64_t kEmptyHash = 0xCBF29CE484222325ull;
  static std::uint64_t extend(std::uint64_t hash, std::u16string_view more);
  static std::uint64_t hash_of(std::u16string_view path) { return extend(kEmptyHash, path); }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    const char16_t* path = nullptr;
    std::uint32_t length = 0;
    std::uint32_t value = kMissing;
  };

  static bool holds(const Slot& slot, std::u16string_view path, std::uint64_t hash);
  std::size_t slot_of(std::u16string_view path, std::uint64_t hash) const;

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace registry_unix
