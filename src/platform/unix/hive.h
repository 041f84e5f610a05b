// A registry hive file kept as its original text cut into blocks: the header, then one block
// per key (the blank lines before its key line, the key line, its lines). A key is parsed
// when first used; only keys that change are written anew, every other byte stays as read.
// Read as Wine reads it: a key whose block appears more than once (in any letter case) is one
// key, its values merged, the last of a repeated value winning; values are listed sorted.
// A key that changes is written as Wine writes it: one block, values sorted, LF line ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hive_syntax.h"
#include "path_table.h"

namespace registry_unix {

struct KeyLine {
  enum Kind { kTime, kValue, kOther } kind;
  std::string text;  // with its newline; a value's continuation lines included
  HiveValue value;   // for kValue
};

class HiveKey {
 public:
  // A key of the file: `source` is its block, whose key line gives its path when first asked
  // for; `marked_link`: the block holds a #link line.
  HiveKey(std::string_view source, bool marked_link)
      : source_(source), path_known_(false), marked_link_(marked_link) {}
  // A later block of the key `owner`: its values are `owner`'s, and its text goes with
  // `owner`'s once that changes.
  HiveKey(HiveKey* owner, std::string_view source, bool marked_link);
  // A key that is not in the file yet.
  HiveKey(std::u16string path, unsigned long long now);

  const std::u16string& path() const;
  std::string_view source() const { return source_; }
  HiveKey* owner() const { return owner_; }
  bool well_formed();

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

  void append_text(std::string& out) const;

 private:
  // The line each value name (folded) holds while the key's blocks are parsed.
  using ValueSlots = std::unordered_map<std::u16string, size_t>;

  void parse();
  void parse_block(std::string_view text, bool first, ValueSlots& slots);
  void add_value(KeyLine line, ValueSlots& slots);
  void sort_values();

  mutable std::u16string path_;  // once path_known_
  std::string_view source_;      // the block as read, while unchanged
  HiveKey* owner_ = nullptr;     // for a later block of a key
  std::vector<std::string_view> later_blocks_;
  mutable bool path_known_ = true;
  bool changed_ = false;
  bool parsed_ = false;
  bool well_formed_ = true;
  bool is_link_ = false;
  bool marked_link_ = false;
  bool wine_shaped_ = true;  // read as Wine writes it, so a change need rewrite only its lines
  // What parsing the blocks gives, made on first use: most keys of a loaded hive are never
  // parsed, and hold no more than their path and a view of their block.
  struct Body {
    std::string lead;       // blank lines before the key line
    std::string name_text;  // the escaped name as the file spells it
    std::string key_line;
    std::vector<KeyLine> lines;
  };
  std::unique_ptr<Body> body_;
  unsigned long long last_write_ = 0;
};

class Hive {
 public:
  // Parses a file's text. A hive that does not parse whole still serves the keys that did.
  static std::unique_ptr<Hive> parse(std::string text);
  // A hive with no file yet; `header` is the text Wine starts such a file with.
  static std::unique_ptr<Hive> create(std::string header);

  // True when every line was understood; only such a hive may be written back.
  bool well_formed();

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

  std::string text() const;

 private:
  Hive();
  void add_to_index(HiveKey* key);
  void merge_repeated_blocks();
  // The paths of the index, and of every key above one, in a hash table: built on the first
  // lookup after the paths moved in memory, kept up as keys are added.
  const PathTable& paths() const;
  void add_keys_above_and_links() const;
  void add_keys_above(std::uint32_t at) const;
  std::uint32_t position(std::u16string_view folded) const;
  std::u16string spelled_as_stored(const std::u16string& path) const;

  std::string source_;  // the file as read; blocks refer into it
  std::string_view header_;
  bool structure_ok_ = true;
  bool known_whole_ = false;                    // well_formed() found every line understood
  std::vector<std::unique_ptr<HiveKey>> keys_;  // file order
  // The positions of the index in folded path order, sorted on first need: lookups go
  // through paths().
  const std::vector<std::uint32_t>& sorted_index() const;

  // Folded path and key, the keys of the file in file order, then the keys added.
  std::vector<std::pair<std::u16string, HiveKey*>> index_;
  mutable std::vector<std::uint32_t> sorted_;
  mutable bool sorted_current_ = false;
  // Folded path: the position in index_ of its own key, or for a key with no block of its own,
  // of the first key below it. The table views the paths in index_.
  mutable PathTable paths_;
  mutable PathTable links_;  // folded paths of the keys whose blocks are marked #link
  mutable bool paths_current_ = false;
  unsigned long long key_set_version_;
};

// The order Wine writes keys in: component by component, as compare_names_for_file.
int compare_paths_for_file(std::u16string_view a, std::u16string_view b);

}  // namespace registry_unix
