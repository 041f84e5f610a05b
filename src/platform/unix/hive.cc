#include "hive.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <set>

#include "name_case.h"

namespace registry_unix {
namespace {

constexpr std::string_view kSignature = "WINE REGISTRY Version 2";
constexpr unsigned long long kUnixEpochAsFileTime = 116444736000000000ull;
constexpr unsigned long long kFileTimeUnitsPerSecond = 10000000ull;

size_t next_line(std::string_view text, size_t pos) {
  size_t end = text.find('\n', pos);
  return end == std::string_view::npos ? text.size() : end + 1;
}

// A line of a block as kept for rewriting: the last line of a file may lack its line end, and
// a line written after it must not join it.
std::string ended_line(std::string_view line) {
  std::string text(line);
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

bool is_blank_line(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The first character of a line past its indentation; Wine reads indented lines.
char first_char(std::string_view line) {
  size_t at = line.find_first_not_of(" \t");
  return at == std::string_view::npos ? '\n' : line[at];
}

bool is_key_line(std::string_view line) { return first_char(line) == '['; }

// Whether a value entry is spelt as Wine writes it: no blank outside quoted text except the
// indentation of a continuation line, no carriage return, no `str:`.
bool value_as_wine_writes(std::string_view raw) {
  bool quoted = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (quoted && c == '\\') {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted &&
               (c == '\r' || ((c == ' ' || c == '\t') && (i == 0 || raw[i - 1] != '\n') &&
                              (i < 2 || raw.substr(i - 2, 2) != "\n ")))) {
      return false;
    }
  }
  return raw.find("=str:") == std::string_view::npos;
}

// A line without its indentation and line end.
std::string_view trimmed(std::string_view line) {
  size_t start = line.find_first_not_of(" \t");
  size_t end = line.find_last_not_of(" \t\r\n");
  return start == std::string_view::npos ? std::string_view() : line.substr(start, end + 1 - start);
}

// A trailing backslash continues hex data on the next line.
bool continues(std::string_view line) {
  size_t last = line.find_last_not_of(" \t\r\n");
  return last != std::string_view::npos && line[last] == '\\';
}

// The key line's escaped name and, after it, an optional Unix time stamp.
bool parse_key_line(std::string_view line, std::string_view& name_text, std::u16string& path) {
  line.remove_prefix(std::min(line.find('['), line.size()));
  size_t pos = 1;
  if (!read_escaped(line, pos, ']', path)) return false;
  name_text = line.substr(1, pos - 2);
  std::string_view rest = line.substr(pos);
  size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
  return is_blank_line(rest.substr(i));
}

std::string key_line(const std::string& name_text, unsigned long long now) {
  char stamp[24];
  std::snprintf(stamp, sizeof stamp, "] %llu\n",
                (now - kUnixEpochAsFileTime) / kFileTimeUnitsPerSecond);
  return "[" + name_text + stamp;
}

bool starts_with(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::u16string child_prefix(const std::u16string& folded) {
  return folded.empty() ? folded : folded + u'\\';
}

using IndexEntry = std::pair<std::u16string, HiveKey*>;

std::atomic<unsigned long long> last_key_set_version{0};

unsigned long long new_key_set_version() { return ++last_key_set_version; }

// The first of the positions (sorted by folded path) whose path is not below `path`.
std::vector<std::uint32_t>::const_iterator first_at_or_after(
    const std::vector<IndexEntry>& index, const std::vector<std::uint32_t>& sorted,
    std::u16string_view path) {
  return std::lower_bound(
      sorted.begin(), sorted.end(), path,
      [&](std::uint32_t at, std::u16string_view p) { return index[at].first < p; });
}

// Where a block's key line starts: after the blank and comment lines that lead it.
size_t key_line_start(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && !is_key_line(text.substr(pos, next_line(text, pos) - pos))) {
    pos = next_line(text, pos);
  }
  return pos;
}

// A line of a key's block that is neither a value nor its #time line: understood when it is
// an option (#link, #class), a comment or blank.
bool other_line_understood(char first_character, std::string_view line) {
  return first_character == '#' || first_character == ';' || is_blank_line(line);
}

// Whether parse_block understands every line of a block, found as it finds it, keeping
// nothing.
bool block_well_formed(std::string_view text) {
  size_t pos = key_line_start(text);
  size_t body = next_line(text, pos);
  std::string_view name_text;
  std::u16string path;
  if (!parse_key_line(text.substr(pos, body - pos), name_text, path)) return false;
  HiveValue value;
  for (pos = body; pos < text.size();) {
    std::string_view line = text.substr(pos, next_line(text, pos) - pos);
    char first_character = first_char(line);
    if (first_character == '"' || first_character == '@') {
      if (!parse_value(text, pos, value)) return false;
      continue;
    }
    pos = next_line(text, pos);
    if (trimmed(line).substr(0, 6) == "#time=") continue;
    if (!other_line_understood(first_character, line)) return false;
  }
  return true;
}

}  // namespace

int compare_paths_for_file(std::u16string_view a, std::u16string_view b) {
  while (true) {
    size_t a_end = std::min(a.find(u'\\'), a.size());
    size_t b_end = std::min(b.find(u'\\'), b.size());
    if (int order = compare_names_for_file(a.substr(0, a_end), b.substr(0, b_end))) return order;
    if (a_end == a.size() || b_end == b.size()) {
      if (a_end == a.size() && b_end == b.size()) return 0;
      return a_end == a.size() ? -1 : 1;
    }
    a.remove_prefix(a_end + 1);
    b.remove_prefix(b_end + 1);
  }
}

HiveKey::HiveKey(std::u16string path, unsigned long long now)
    : path_(std::move(path)), changed_(true), parsed_(true), body_(std::make_unique<Body>()) {
  body_->lead = "\n";
  append_escaped(body_->name_text, path_, Delimiters::kBracketed);
  body_->lines.push_back({KeyLine::kTime, "", {}});
  touch(now);
}

HiveKey::HiveKey(HiveKey* owner, std::string_view source, bool marked_link)
    : source_(source), owner_(owner) {
  owner->later_blocks_.push_back(source);
  owner->marked_link_ = owner->marked_link_ || marked_link;
}

const std::u16string& HiveKey::path() const {
  if (owner_ != nullptr) return owner_->path();
  if (!path_known_) {
    // The block's key line parsed when the hive was loaded.
    size_t key_at = source_.find('[');
    std::string_view name_text;
    parse_key_line(source_.substr(key_at, next_line(source_, key_at) - key_at), name_text, path_);
    path_known_ = true;
  }
  return path_;
}

void HiveKey::parse() {
  if (parsed_) return;
  parsed_ = true;
  body_ = std::make_unique<Body>();
  ValueSlots slots;
  parse_block(source_, true, slots);
  for (std::string_view block : later_blocks_) parse_block(block, false, slots);
  sort_values();
}

void HiveKey::parse_block(std::string_view text, bool first, ValueSlots& slots) {
  size_t pos = key_line_start(text);
  size_t body = next_line(text, pos);
  std::string_view name_text;
  std::u16string unused_path;
  bool key_ok = parse_key_line(text.substr(pos, body - pos), name_text, unused_path);
  well_formed_ = well_formed_ && key_ok;
  wine_shaped_ = wine_shaped_ && first && text.find('\r') == std::string_view::npos &&
                 pos < text.size() && text[pos] == '[';
  if (first) {
    body_->lead = std::string(text.substr(0, pos));
    body_->name_text = std::string(name_text);
    body_->key_line = std::string(text.substr(pos, body - pos));
  }
  for (pos = body; pos < text.size();) {
    size_t start = pos;
    std::string_view line = text.substr(start, next_line(text, start) - start);
    char first_character = first_char(line);
    if (first_character == '"' || first_character == '@') {
      HiveValue value;
      bool ok = parse_value(text, pos, value);
      well_formed_ = well_formed_ && ok;
      std::string raw = ended_line(text.substr(start, pos - start));
      wine_shaped_ = wine_shaped_ && value_as_wine_writes(raw);
      if (ok) {
        add_value({KeyLine::kValue, std::move(raw), std::move(value)}, slots);
      } else {
        body_->lines.push_back({KeyLine::kOther, std::move(raw), {}});
      }
      continue;
    }
    pos = next_line(text, pos);
    std::string_view content = trimmed(line);
    if (content == "#link") is_link_ = true;
    wine_shaped_ = wine_shaped_ && first_char(line) == line[0];
    if (content.substr(0, 6) == "#time=") {
      last_write_ = std::strtoull(std::string(content.substr(6)).c_str(), nullptr, 16);
      if (first) body_->lines.push_back({KeyLine::kTime, ended_line(line), {}});
    } else {
      well_formed_ = well_formed_ && other_line_understood(first_character, line);
      if (first || !is_blank_line(line))
        body_->lines.push_back({KeyLine::kOther, ended_line(line), {}});
    }
  }
}

// A value named again replaces the earlier one, as the last of them wins in Wine.
void HiveKey::add_value(KeyLine line, ValueSlots& slots) {
  auto [slot, added] = slots.try_emplace(fold_name(line.value.name), body_->lines.size());
  if (added) {
    body_->lines.push_back(std::move(line));
    return;
  }
  body_->lines[slot->second] = std::move(line);
  wine_shaped_ = false;
}

// Values in the order Wine lists them, each in a slot a value held.
void HiveKey::sort_values() {
  std::vector<KeyLine*> slots;
  for (KeyLine& line : body_->lines) {
    if (line.kind == KeyLine::kValue) slots.push_back(&line);
  }
  auto in_order = [](const KeyLine* a, const KeyLine* b) {
    return compare_names_for_file(a->value.name, b->value.name) < 0;
  };
  if (std::is_sorted(slots.begin(), slots.end(), in_order)) return;
  wine_shaped_ = false;
  std::vector<KeyLine> values;
  for (KeyLine* slot : slots) values.push_back(std::move(*slot));
  std::stable_sort(values.begin(), values.end(), [](const KeyLine& a, const KeyLine& b) {
    return compare_names_for_file(a.value.name, b.value.name) < 0;
  });
  for (size_t i = 0; i < slots.size(); ++i) *slots[i] = std::move(values[i]);
}

bool HiveKey::well_formed() {
  if (parsed_) return well_formed_;
  // Known without parsing: a write must know, but needs the lines of the keys it changes only.
  if (!block_well_formed(source_)) return false;
  return std::all_of(later_blocks_.begin(), later_blocks_.end(), block_well_formed);
}

bool HiveKey::is_link() {
  parse();
  return is_link_;
}

const HiveValue* HiveKey::find_value(std::u16string_view name) {
  parse();
  for (const KeyLine& line : body_->lines) {
    if (line.kind == KeyLine::kValue && names_equal(line.value.name, name)) return &line.value;
  }
  return nullptr;
}

size_t HiveKey::value_count() {
  parse();
  return std::count_if(body_->lines.begin(), body_->lines.end(),
                       [](const KeyLine& line) { return line.kind == KeyLine::kValue; });
}

const HiveValue* HiveKey::value_at(size_t index) {
  parse();
  for (const KeyLine& line : body_->lines) {
    if (line.kind == KeyLine::kValue && index-- == 0) return &line.value;
  }
  return nullptr;
}

unsigned long long HiveKey::last_write_time() {
  parse();
  return last_write_;
}

void HiveKey::set_value(HiveValue value, unsigned long long now) {
  parse();
  touch(now);
  for (KeyLine& line : body_->lines) {
    if (line.kind == KeyLine::kValue && names_equal(line.value.name, value.name)) {
      value.name = line.value.name;  // the name keeps the case it was first written in
      line.text = format_value(value);
      line.value = std::move(value);
      return;
    }
  }
  // A new value goes where Wine keeps it: values in name order, after the key's other lines.
  auto position = body_->lines.end();
  while (position != body_->lines.begin() && is_blank_line(std::prev(position)->text)) --position;
  for (auto it = body_->lines.begin(); it != body_->lines.end(); ++it) {
    if (it->kind == KeyLine::kValue && compare_names_for_file(it->value.name, value.name) > 0) {
      position = it;
      break;
    }
  }
  std::string text = format_value(value);
  body_->lines.insert(position, {KeyLine::kValue, std::move(text), std::move(value)});
}

bool HiveKey::delete_value(std::u16string_view name, unsigned long long now) {
  parse();
  auto it = std::find_if(body_->lines.begin(), body_->lines.end(), [&](const KeyLine& line) {
    return line.kind == KeyLine::kValue && names_equal(line.value.name, name);
  });
  if (it == body_->lines.end()) return false;
  body_->lines.erase(it);
  touch(now);
  return true;
}

void HiveKey::touch(unsigned long long now) {
  parse();
  changed_ = true;
  last_write_ = now;
  body_->key_line = key_line(body_->name_text, now);
  bool has_time = false;
  for (KeyLine& line : body_->lines) {
    if (line.kind != KeyLine::kTime) continue;
    line.text = format_time_line(now);
    has_time = true;
  }
  if (wine_shaped_ && has_time) return;
  // Written as Wine writes a key: its #time line first, its other # lines (#link, #class),
  // then its values; no comments, blank lines or line-end carriage returns.
  body_->lead = "\n";
  std::vector<KeyLine> lines;
  lines.push_back({KeyLine::kTime, format_time_line(now), {}});
  for (KeyLine& line : body_->lines) {
    std::string_view content = trimmed(line.text);
    if (line.kind == KeyLine::kOther && !content.empty() && content.front() == '#') {
      lines.push_back({KeyLine::kOther, std::string(content) + "\n", {}});
    }
  }
  for (KeyLine& line : body_->lines) {
    if (line.kind != KeyLine::kValue) continue;
    line.text = format_value(line.value);
    lines.push_back(std::move(line));
  }
  body_->lines = std::move(lines);
  wine_shaped_ = true;
}

void HiveKey::append_text(std::string& out) const {
  if (owner_ != nullptr) {
    if (!owner_->changed_) out += source_;
    return;
  }
  if (!changed_) {
    out += source_;
    return;
  }
  out += body_->lead;
  out += body_->key_line;
  for (const KeyLine& line : body_->lines) out += line.text;
  // A last line ending in a backslash would continue onto the next key's line and hide it; a
  // blank line ends the continuation, as it does in the file Wine reads.
  if (!body_->lines.empty() && continues(body_->lines.back().text)) out += '\n';
}

Hive::Hive() : key_set_version_(new_key_set_version()) {}

std::unique_ptr<Hive> Hive::parse(std::string text) {
  std::unique_ptr<Hive> hive(new Hive());
  hive->source_ = std::move(text);
  std::string_view source = hive->source_;
  hive->structure_ok_ = trimmed(source.substr(0, next_line(source, 0))) == kSignature;
  // A block starts with the blank lines before its key line.
  size_t block_start = std::string_view::npos;
  size_t after_content = 0;
  bool continued = false;
  // Whether the block holds a #link line: such keys go in the table of links, which the
  // parsed key confirms.
  bool block_has_link = false;
  auto close_block = [&](size_t end) {
    if (block_start == std::string_view::npos) {
      hive->header_ = source.substr(0, end);
      return;
    }
    std::string_view block = source.substr(block_start, end - block_start);
    size_t key_at = block.find('[');
    std::string_view line = block.substr(key_at, next_line(block, key_at) - key_at);
    std::string_view name_text;
    std::u16string path;
    path.reserve(std::min(line.rfind(']'), line.size()));  // no longer than the escaped name
    if (!parse_key_line(line, name_text, path)) {
      hive->structure_ok_ = false;
      return;  // kept out of the model; the hive will never be rewritten
    }
    hive->keys_.push_back(std::make_unique<HiveKey>(block, block_has_link));
    // Folded where it was decoded: the key decodes its path again only if it is asked for.
    for (char16_t& unit : path) unit = fold_unit(unit);
    hive->index_.emplace_back(std::move(path), hive->keys_.back().get());
  };
  for (size_t pos = 0; pos < source.size();) {
    size_t end = next_line(source, pos);
    std::string_view line = source.substr(pos, end - pos);
    if (is_key_line(line) && !continued) {
      close_block(after_content);
      block_start = after_content;
      block_has_link = false;
    } else if (first_char(line) == '#' && trimmed(line) == "#link") {
      block_has_link = true;
    } else if (block_start == std::string_view::npos && pos != 0 && first_char(line) != '#' &&
               first_char(line) != ';' && !is_blank_line(line)) {
      hive->structure_ok_ = false;
    }
    // A blank line that ends continued data belongs to its value, not to the next key's lead.
    if (!is_blank_line(line) || continued) after_content = end;
    continued = continues(line);
    pos = end;
  }
  close_block(source.size());
  hive->merge_repeated_blocks();
  return hive;
}

// The table of folded paths finds a key's later blocks, whose index entries go, and then
// serves lookups.
void Hive::merge_repeated_blocks() {
  paths_.reset(index_.size() + index_.size() / 2);
  bool repeated = false;
  for (std::uint32_t i = 0; i < index_.size(); ++i) {
    std::uint32_t first = paths_.add(index_[i].first, i);
    if (first == PathTable::kMissing) continue;
    HiveKey* later = index_[i].second;
    auto block = std::find_if(keys_.begin(), keys_.end(),
                              [&](const auto& key) { return key.get() == later; });
    *block = std::make_unique<HiveKey>(index_[first].second, later->source(), later->marked_link());
    index_[i].second = nullptr;
    repeated = true;
  }
  sorted_current_ = false;
  if (!repeated) {
    add_keys_above_and_links();
    return;
  }
  // The entries of later blocks go; the paths move, so the table is made again when used.
  index_.erase(std::remove_if(index_.begin(), index_.end(),
                              [](const IndexEntry& entry) { return entry.second == nullptr; }),
               index_.end());
  paths_current_ = false;
}

std::unique_ptr<Hive> Hive::create(std::string header) {
  std::unique_ptr<Hive> hive(new Hive());
  hive->source_ = std::move(header);
  hive->header_ = hive->source_;
  return hive;
}

bool Hive::well_formed() {
  if (!structure_ok_) return false;
  // Only this process changes the model, and always into lines it understands.
  if (known_whole_) return true;
  for (auto& key : keys_) {
    // A later block of a key is checked with the key's first.
    if (key->owner() == nullptr && !key->well_formed()) return false;
  }
  known_whole_ = true;
  return true;
}

const PathTable& Hive::paths() const {
  if (paths_current_) return paths_;
  // Room for the keys and half as many keys above them; the table grows if there are more.
  paths_.reset(index_.size() + index_.size() / 2);
  for (std::uint32_t i = 0; i < index_.size(); ++i) paths_.add(index_[i].first, i);
  add_keys_above_and_links();
  return paths_;
}

// Completes the table once it holds the keys with blocks, each at its own position.
void Hive::add_keys_above_and_links() const {
  links_.reset(0);
  for (std::uint32_t i = 0; i < index_.size(); ++i) add_keys_above(i);
  paths_current_ = true;
}

// The keys above the key at `at` get the key's position, unless already there: a key above
// has the position of the first key below it.
void Hive::add_keys_above(std::uint32_t at) const {
  const IndexEntry& entry = index_[at];
  if (entry.second->marked_link()) links_.add(entry.first, at);
  std::u16string_view path = entry.first;
  for (size_t end = path.rfind(u'\\'); end != std::u16string_view::npos && end != 0;
       end = path.rfind(u'\\', end - 1)) {
    // A key already there has its own keys above it there.
    if (paths_.add(path.substr(0, end), at) != PathTable::kMissing) break;
  }
}

const std::vector<std::uint32_t>& Hive::sorted_index() const {
  if (!sorted_current_) {
    sorted_.resize(index_.size());
    for (std::uint32_t i = 0; i < sorted_.size(); ++i) sorted_[i] = i;
    std::sort(sorted_.begin(), sorted_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return index_[a].first < index_[b].first; });
    sorted_current_ = true;
  }
  return sorted_;
}

void Hive::add_to_index(HiveKey* key) {
  sorted_current_ = false;
  // The table views the paths in place: it is made again only when they move.
  bool moves = index_.size() == index_.capacity();
  index_.emplace_back(fold_name(key->path()), key);
  if (moves || !paths_current_) {
    paths_current_ = false;
    return;
  }
  std::uint32_t at = static_cast<std::uint32_t>(index_.size() - 1);
  // The key may have been a key above others until now.
  paths_.put(index_[at].first, at);
  add_keys_above(at);
}

// A path's own key, or a key below it, as the table finds them (the root only when it has a
// block of its own).
std::uint32_t Hive::position(std::u16string_view folded) const { return paths().find(folded); }

HiveKey* Hive::find(std::u16string_view folded) {
  std::uint32_t at = position(folded);
  return at != PathTable::kMissing && index_[at].first.size() == folded.size() ? index_[at].second
                                                                               : nullptr;
}

bool Hive::exists(std::u16string_view folded) const {
  if (folded.empty()) return !index_.empty();
  // A key with no block of its own exists when a key below it has one.
  return position(folded) != PathTable::kMissing;
}

bool Hive::first_link(std::u16string_view folded, size_t& end, std::u16string& target) {
  paths();
  if (links_.empty()) return false;
  std::uint64_t hash = PathTable::kEmptyHash;
  for (size_t start = 0; start < folded.size();) {
    end = std::min(folded.find(u'\\', start), folded.size());
    hash = PathTable::extend(hash, folded.substr(start, end - start));
    std::u16string_view prefix = folded.substr(0, end);
    // The table holds every block with a #link line; the parsed key decides.
    if (links_.find(prefix, hash) != PathTable::kMissing && link_target(prefix, target)) {
      return true;
    }
    hash = PathTable::extend(hash, u"\\");
    start = end + 1;
  }
  return false;
}

bool Hive::link_target(std::u16string_view folded, std::u16string& target) {
  HiveKey* key = find(folded);
  if (key == nullptr || !key->is_link()) return false;
  target.clear();
  const HiveValue* value = key->find_value(u"SymbolicLinkValue");
  if (value != nullptr && value->type == REG_LINK) {
    for (size_t i = 0; i + 1 < value->data.size(); i += 2) {
      target.push_back(char16_t(static_cast<unsigned char>(value->data[i]) |
                                static_cast<unsigned char>(value->data[i + 1]) << 8));
    }
  }
  return true;
}

std::vector<std::u16string> Hive::sub_key_names(const std::u16string& folded) const {
  std::u16string prefix = child_prefix(folded);
  std::set<std::u16string> folded_names;
  std::vector<std::u16string> names;
  const std::vector<std::uint32_t>& sorted = sorted_index();
  for (auto it = first_at_or_after(index_, sorted, prefix);
       it != sorted.end() && starts_with(index_[*it].first, prefix); ++it) {
    const IndexEntry* at = &index_[*it];
    if (at->first.size() == prefix.size()) continue;  // the root's own block
    size_t end = std::min(at->first.find(u'\\', prefix.size()), at->first.size());
    std::u16string original = at->second->path().substr(prefix.size(), end - prefix.size());
    if (folded_names.insert(at->first.substr(prefix.size(), end - prefix.size())).second) {
      names.push_back(std::move(original));
    }
  }
  return names;
}

HiveKey* Hive::first_below(const std::u16string& folded) {
  std::u16string prefix = child_prefix(folded);
  HiveKey* first = nullptr;
  const std::vector<std::uint32_t>& sorted = sorted_index();
  for (auto it = first_at_or_after(index_, sorted, prefix); it != sorted.end(); ++it) {
    const IndexEntry* at = &index_[*it];
    if (!starts_with(at->first, prefix)) break;
    if (at->first.size() == prefix.size()) continue;  // the root's own block
    if (first == nullptr || compare_paths_for_file(at->second->path(), first->path()) < 0) {
      first = at->second;
    }
  }
  return first;
}

bool Hive::remove_tree(const std::u16string& folded) {
  std::u16string prefix = child_prefix(folded);
  std::set<const HiveKey*> removed;
  auto in_tree = [&](const IndexEntry& entry) {
    if (entry.first != folded && !starts_with(entry.first, prefix)) return false;
    removed.insert(entry.second);
    return true;
  };
  index_.erase(std::remove_if(index_.begin(), index_.end(), in_tree), index_.end());
  paths_current_ = false;
  sorted_current_ = false;
  if (removed.empty()) return false;
  keys_.erase(std::remove_if(keys_.begin(), keys_.end(),
                             [&](const auto& key) {
                               return removed.count(key.get()) != 0 ||
                                      removed.count(key->owner()) != 0;
                             }),
              keys_.end());
  key_set_version_ = new_key_set_version();
  return true;
}

std::u16string Hive::spelled_as_stored(const std::u16string& path) const {
  // The longest leading part that exists keeps the case it has in the hive: the case of its
  // own key, or of the first key below it.
  std::u16string folded = fold_name(path);
  for (size_t end = path.size(); end != 0 && end != std::u16string::npos;
       end = path.rfind(u'\\', end - 1)) {
    std::uint32_t at = position(std::u16string_view(folded).substr(0, end));
    if (at != PathTable::kMissing)
      return index_[at].second->path().substr(0, end) + path.substr(end);
  }
  return path;
}

HiveKey& Hive::obtain(const std::u16string& path, unsigned long long now) {
  if (HiveKey* existing = find(fold_name(path))) return *existing;
  auto key = std::make_unique<HiveKey>(spelled_as_stored(path), now);
  // Keys are in Wine's order, so the place is found by halving.
  auto position =
      std::upper_bound(keys_.begin(), keys_.end(), key, [](const auto& added, const auto& other) {
        return compare_paths_for_file(other->path(), added->path()) > 0;
      });
  HiveKey* added = keys_.insert(position, std::move(key))->get();
  add_to_index(added);
  key_set_version_ = new_key_set_version();
  return *added;
}

std::string Hive::text() const {
  std::string out(header_);
  out.reserve(source_.size() + 4096);
  for (const auto& key : keys_) {
    // A file whose last line has no newline gets one when a block follows it.
    if (!out.empty() && out.back() != '\n') out += '\n';
    key->append_text(out);
  }
  return out;
}

}  // namespace registry_unix
