// A registry hive file kept as its original text cut into blocks: the header, then one block
// per key (the blank lines before its key line, the key line, its lines). Loading finds the
// blocks and indexes each key by the hash of its folded path; a key is decoded and parsed only
// when first used, and only keys that change are written anew: every other byte is written
// from the file as read.
// Read as Wine reads it: a key whose block appears more than once (in any letter case) is one
// key, its values merged, the last of a repeated value winning; values are listed sorted.
// A key that changes is written as Wine writes it: one block, values sorted, LF line ends.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hive_file.h"
#include "hive_syntax.h"
#include "name_case.h"
#include "path_table.h"

namespace registry_unix {

struct KeyLine {
  enum Kind { kTime, kValue, kOther } kind;
  std::string text;  // with its newline; a value's continuation lines included
  HiveValue value;   // for kValue
};

class HiveKey {
 public:
  // A key of the file: `source` is its first block, whose key line gives its path when first
  // asked for, `later_blocks` the blocks that repeat it (their values merged into its own, their
  // text gone once it changes); `marked_link`: one of them holds a #link line.
  HiveKey(std::string_view source, std::vector<std::string_view> later_blocks, bool marked_link)
      : source_(source),
        later_blocks_(std::move(later_blocks)),
        path_known_(false),
        marked_link_(marked_link) {}
  // A key that is not in the file yet.
  HiveKey(std::u16string path, unsigned long long now);

  const std::u16string& path() const;
  // Whether every line of its blocks is understood; a changed key must be to be written.
  bool well_formed();
  bool changed() const { return changed_; }

  // A symbolic link: its block holds a #link line, and its SymbolicLinkValue names the target.
  bool is_link();
  // Whether a block of the key holds a #link line, known without parsing them: every link
  // is so marked (is_link decides).
  bool marked_link() const { return marked_link_; }
  const HiveValue* find_value(std::u16string_view name);
  size_t value_count();
  const HiveValue* value_at(size_t index);
  unsigned long long last_write_time();

  void set_value(HiveValue value, unsigned long long now);
  bool delete_value(std::u16string_view name, unsigned long long now);
  // Records a change of the key's sub-keys in its time stamp.
  void touch(unsigned long long now);

  // The text of a changed key, as Wine writes it.
  void append_text(std::string& out) const;

 private:
  // The line each value name (folded) holds while the key's blocks are parsed.
  using ValueSlots = std::unordered_map<std::u16string, size_t>;

  void parse();
  void parse_block(std::string_view text, bool first, ValueSlots& slots);
  void add_value(KeyLine line, ValueSlots& slots);
  void sort_values();

  mutable std::u16string path_;  // once path_known_
  std::string_view source_;      // the first block as read
  std::vector<std::string_view> later_blocks_;
  mutable bool path_known_ = true;
  bool changed_ = false;
  bool parsed_ = false;
  bool well_formed_ = true;
  bool is_link_ = false;
  bool marked_link_ = false;
  bool wine_shaped_ = true;  // read as Wine writes it, so a change need rewrite only its lines
  // What parsing the blocks gives, made on first use.
  struct Body {
    std::string lead;       // blank lines before the key line
    std::string name_text;  // the escaped name as the file spells it
    std::string key_line;
    std::vector<KeyLine> lines;
  };
  std::unique_ptr<Body> body_;
  unsigned long long last_write_ = 0;
};

// A hive's text as pieces written one after the other: views of the file's bytes for what is
// unchanged, and the text of the changed keys, kept in `made`.
struct HiveText {
  std::vector<std::string_view> pieces;
  std::deque<std::string> made;
};

// A key path folded as it is decoded, with what gives the hash of it and of each path above
// it: the state of its PathHash after every fourth unit. Kept from key to key so that its room
// is reused.
struct FoldedPath {
  std::u16string room;                // its first `size` units are the path
  std::vector<std::uint64_t> states;  // states[k]: after 4 * k units
  size_t size = 0;
  std::uint64_t word = 0;  // the units past the last fourth, as PathHash keeps them

  std::u16string_view units() const { return {room.data(), size}; }
  // Empties the path and makes room for `length` units.
  void clear(size_t length) {
    size = 0;
    word = 0;
    if (room.size() < length) room.resize(length);
    if (states.size() < length / 4 + 1) states.resize(length / 4 + 1);
    states[0] = PathHash::kStart;
  }
  void add(char16_t unit) {
    if (size == room.size()) {
      room.resize(size * 2 + 64);
      states.resize(room.size() / 4 + 1);
    }
    char16_t folded = fold_unit(unit);
    room[size] = folded;
    word |= std::uint64_t(folded) << (16 * (size & 3));
    if ((++size & 3) == 0) {
      states[size / 4] = PathHash::step(states[size / 4 - 1], word);
      word = 0;
    }
  }
  // The hash of the path's first `end` units.
  std::uint64_t hash_to(size_t end) const {
    size_t whole = end & ~size_t(3);
    std::uint64_t rest = 0;
    for (size_t at = whole; at < end; ++at) rest |= std::uint64_t(room[at]) << (16 * (at & 3));
    return PathHash::finish(states[whole / 4], rest, end);
  }
  std::uint64_t hash() const { return hash_to(size); }
};

class Hive {
 public:
  // A hive of a mapped file, which it keeps: its blocks stay views of the mapping.
  static std::unique_ptr<Hive> load(std::unique_ptr<FileMapping> file);
  // The same for a text in memory.
  static std::unique_ptr<Hive> parse(std::string text);
  // A hive with no file yet; `header` is the text Wine starts such a file with.
  static std::unique_ptr<Hive> create(std::string header);

  // True when the file's structure is understood: its header, every key line, and every other
  // line the start or continuation of a value, an option (#time, #link, ...), a comment or
  // blank. Only such a hive may be written; a value is checked when its key changes.
  bool well_formed() const { return structure_ok_; }
  // True when every changed key understands each line of its blocks: else the write is
  // refused, since the key would be written without a line it did not understand.
  bool changes_understood();

  // `folded` is a key path folded with fold_name, components joined by backslashes.
  HiveKey* find(std::u16string_view folded);
  bool exists(std::u16string_view folded) const;
  // The target a symbolic-link key names (its SymbolicLinkValue as text; empty when it has
  // none), or false when the key is not a link.
  bool link_target(std::u16string_view folded, std::u16string& target);
  // The first link key along a folded key path, the path itself included: where its own path
  // ends in `folded`, and its target as link_target gives it; false when no key on the path
  // is a link. Every key above a link exists, so this is the first link a walk down the path
  // meets.
  bool first_link(std::u16string_view folded, size_t& end, std::u16string& target);
  // The key, created (in the order Wine keeps keys) when missing; `path` gives the case of
  // the components not already in the hive.
  HiveKey& obtain(const std::u16string& path, unsigned long long now);
  // The names of the direct sub-keys of a key.
  std::vector<std::u16string> sub_key_names(const std::u16string& folded) const;
  // The first key below a key, in the order Wine keeps keys, that has a block; null for none.
  HiveKey* first_below(const std::u16string& folded);
  // Removes the key and every key below it; false when none of them has a block.
  bool remove_tree(const std::u16string& folded);
  // Changes whenever a key is added or removed; no two hives of a process share a value.
  unsigned long long key_set_version() const { return key_set_version_; }

  // The text to write: the unchanged blocks as read, the changed keys as Wine writes them.
  void text_pieces(HiveText& text) const;
  // The same in one string.
  std::string text() const;

 private:
  // A block of the file, or a key added to the hive.
  struct Block {
    std::uint32_t start;  // in source_: its blank lines, then its key line
    std::uint32_t flags;
  };
  enum BlockFlag : std::uint32_t {
    kLink = 1,      // holds a #link line
    kBroken = 2,    // its key line is not understood: no key
    kLater = 4,     // repeats a key of an earlier block
    kMade = 8,      // its key object is made (keys_)
    kRemoved = 16,  // its key was removed
    kAdded = 32,    // a key added to the hive: no text in source_
  };
  // In the table: the number is a key's first block, or with kAbove an entry of aboves_: a
  // path that has no key of its own, and the first key below it.
  static constexpr std::uint32_t kAbove = 0x80000000u;
  struct Above {
    std::uint32_t block;   // of the first key below
    std::uint32_t length;  // of the path
  };

  Hive();
  void scan();
  bool is_key(std::uint32_t block) const {
    return (blocks_[block].flags & (kBroken | kLater | kRemoved)) == 0;
  }
  std::string_view block_text(std::uint32_t block) const;
  // Decodes the block's key path, folded, into `path`.
  void fold_path(std::uint32_t block, FoldedPath& path) const;
  template <typename Unit>
  void decode_path(std::uint32_t block, Unit&& unit) const;
  std::u16string path_of(std::uint32_t block) const;
  // The first block of the key a number of the table names.
  std::uint32_t block_of(std::uint32_t number) const;
  // Whether the table's `number` stands for `folded`.
  bool matches(std::uint32_t number, std::u16string_view folded) const;
  // Puts a key's path, and the paths above it not shared with `previous`, in the table;
  // returns the key's first block when it repeats one.
  std::uint32_t index_key(std::uint32_t block, const FoldedPath& path,
                          const FoldedPath& previous) const;
  void index_keys() const;
  std::uint32_t locate(std::u16string_view folded) const;
  std::uint32_t locate(std::u16string_view folded, std::uint64_t hash) const;
  HiveKey* key_of(std::uint32_t block);
  std::uint32_t later_owner(std::uint32_t block) const;
  // The keys in folded path order, made on first need (listings, removals).
  const std::vector<std::pair<std::u16string, std::uint32_t>>& sorted_keys() const;
  std::u16string spelled_as_stored(const std::u16string& path) const;

  std::unique_ptr<FileMapping> file_;
  std::string owned_;  // the text given to parse() or create()
  std::string_view source_;
  std::uint32_t header_end_ = 0;
  bool structure_ok_ = true;
  std::vector<Block> blocks_;  // the file's in file order, then the keys added
  std::uint32_t file_blocks_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> later_blocks_;  // block, first block
  std::unordered_map<std::uint32_t, std::unique_ptr<HiveKey>> keys_;   // by first block
  // Added keys, in Wine's order, by the file block they go before (file_blocks_: the end).
  std::map<std::uint32_t, std::vector<std::uint32_t>> added_before_;
  mutable PathTable table_;
  mutable std::vector<Above> aboves_;
  mutable bool table_current_ = false;
  std::vector<std::uint64_t> link_hashes_;  // sorted: of the keys with a block marked #link
  mutable std::vector<std::pair<std::u16string, std::uint32_t>> sorted_;
  mutable bool sorted_current_ = false;
  mutable FoldedPath scratch_[2];
  unsigned long long key_set_version_;
};

// The order Wine writes keys in: component by component, as compare_names_for_file.
int compare_paths_for_file(std::u16string_view a, std::u16string_view b);

}  // namespace registry_unix
