#include "hive.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "name_case.h"

namespace registry_unix {
namespace {

constexpr std::string_view kSignature = "WINE REGISTRY Version 2";
constexpr unsigned long long kUnixEpochAsFileTime = 116444736000000000ull;
constexpr unsigned long long kFileTimeUnitsPerSecond = 10000000ull;
// A guess of the file's bytes per path to index, to size the table and the blocks before the
// scan (a wineboot-made system.reg has a key per 190 bytes or so, and few paths above keys
// without a key of their own); both grow if there are more.
constexpr size_t kBytesPerPath = 160;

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

// What follows a key line's name: an optional Unix time stamp, then nothing but blanks.
bool key_line_tail_ok(std::string_view rest) {
  size_t i = 0;
  while (i < rest.size() && rest[i] == ' ') ++i;
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
  return is_blank_line(rest.substr(i, next_line(rest, i) - i));
}

// The key line's escaped name and, after it, an optional Unix time stamp.
bool parse_key_line(std::string_view line, std::string_view& name_text, std::u16string& path) {
  line.remove_prefix(std::min(line.find('['), line.size()));
  size_t pos = 1;
  if (!read_escaped(line, pos, ']', path)) return false;
  name_text = line.substr(1, pos - 2);
  return key_line_tail_ok(line.substr(pos));
}

// The same from the key line's bracket on, giving each code unit of the path to `unit` as it
// is decoded.
template <typename Unit>
bool decode_key_line(std::string_view line, Unit&& unit) {
  size_t pos = 1;
  return decode_escaped(line, pos, ']', unit) && key_line_tail_ok(line.substr(pos));
}

constexpr std::uint32_t kEachByte = 0x01010101u;

// The high bit of each byte of `bytes` that is 0.
std::uint32_t zero_bytes(std::uint32_t bytes) {
  return (bytes - kEachByte) & ~bytes & (kEachByte * 0x80);
}

std::uint32_t four_bytes(const char* at) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(at);
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
}

// Four bytes of a key name that are ASCII, no escape, no bracket and no line end.
bool plain_ascii(std::uint32_t four) {
  return (zero_bytes(four ^ (kEachByte * ']')) | zero_bytes(four ^ (kEachByte * '\\')) |
          zero_bytes(four ^ (kEachByte * '\n')) | (four & (kEachByte * 0x80))) == 0;
}

// What folding takes from each of four ASCII bytes: 0x20 from the small letters.
std::uint32_t upper_case_offsets(std::uint32_t four) {
  std::uint32_t from_a = (four + kEachByte * (0x80 - 'a')) & (kEachByte * 0x80);
  std::uint32_t past_z = (four + kEachByte * (0x80 - 'z' - 1)) & (kEachByte * 0x80);
  return (from_a & ~past_z) >> 2;
}

// Four bytes (the first in the low bits) as four 16-bit units.
std::uint64_t widened(std::uint32_t four) {
  std::uint64_t wide = four;
  wide = (wide | wide << 16) & 0x0000FFFF0000FFFFull;
  return (wide | wide << 8) & 0x00FF00FF00FF00FFull;
}

// decode_key_line into a folded path (cleared). The ASCII letters and escaped backslashes that
// make up most key lines are folded and hashed here, in registers; the rest goes through
// decode_key_line.
bool fold_key_line(std::string_view line, FoldedPath& path) {
  // A path has no more code units than its line has bytes.
  path.clear(line.size());
  const char* data = line.data();
  size_t length = line.size();
  char16_t* units = path.room.data();
  std::uint64_t* states = path.states.data();
  std::uint64_t state = PathHash::kStart;
  std::uint64_t word = 0;
  size_t size = 0;
  size_t pos = 1;
  while (pos < length) {
    if (pos + 4 <= length && plain_ascii(four_bytes(data + pos))) {
      std::uint32_t four = four_bytes(data + pos);
      // Four plain characters at once: folded, widened to units as PathHash packs them, and
      // added to the units waiting for a word.
      four -= upper_case_offsets(four);
      std::uint64_t units4 = widened(four);
      units[size] = char16_t(units4);
      units[size + 1] = char16_t(units4 >> 16);
      units[size + 2] = char16_t(units4 >> 32);
      units[size + 3] = char16_t(units4 >> 48);
      unsigned waiting = size & 3;
      state = PathHash::step(state, word | units4 << (16 * waiting));
      word = waiting == 0 ? 0 : units4 >> (16 * (4 - waiting));
      size += 4;
      states[size / 4] = state;
      pos += 4;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(data[pos]);
    if (c == ']' || c >= 0x80 || c == '\n') break;
    if (c == '\\') {
      if (pos + 1 >= length || data[pos + 1] != '\\') break;
      ++pos;
    } else if (c >= 'a' && c <= 'z') {
      c -= 'a' - 'A';
    }
    word |= std::uint64_t(c) << (16 * (size & 3));
    units[size++] = char16_t(c);
    if ((size & 3) == 0) {
      state = PathHash::step(state, word);
      states[size / 4] = state;
      word = 0;
    }
    ++pos;
  }
  path.size = size;
  path.word = word;
  if (pos < length && data[pos] == ']') return key_line_tail_ok(line.substr(pos + 1));
  return decode_escaped(line, pos, ']', [&path](char16_t unit) { path.add(unit); }) &&
         key_line_tail_ok(line.substr(pos));
}

bool is_blank_char(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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

std::atomic<unsigned long long> last_key_set_version{0};

unsigned long long new_key_set_version() { return ++last_key_set_version; }

// Orders the sorted keys by their folded paths.
bool before_path(const std::pair<std::u16string, std::uint32_t>& entry,
                 const std::u16string& path) {
  return entry.first < path;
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

const std::u16string& HiveKey::path() const {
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
  out += body_->lead;
  out += body_->key_line;
  for (const KeyLine& line : body_->lines) out += line.text;
  // A last line ending in a backslash would continue onto the next key's line and hide it; a
  // blank line ends the continuation, as it does in the file Wine reads.
  if (!body_->lines.empty() && continues(body_->lines.back().text)) out += '\n';
}

Hive::Hive() : key_set_version_(new_key_set_version()) {}

std::unique_ptr<Hive> Hive::load(std::unique_ptr<FileMapping> file) {
  std::unique_ptr<Hive> hive(new Hive());
  hive->file_ = std::move(file);
  hive->source_ = hive->file_->text();
  hive->scan();
  return hive;
}

std::unique_ptr<Hive> Hive::parse(std::string text) {
  std::unique_ptr<Hive> hive(new Hive());
  hive->owned_ = std::move(text);
  hive->source_ = hive->owned_;
  hive->scan();
  return hive;
}

std::unique_ptr<Hive> Hive::create(std::string header) {
  std::unique_ptr<Hive> hive(new Hive());
  hive->owned_ = std::move(header);
  hive->source_ = hive->owned_;
  hive->header_end_ = static_cast<std::uint32_t>(hive->source_.size());
  hive->table_.reset(0);
  hive->table_current_ = true;
  return hive;
}

// One pass over the text: finds each block, indexes its key by the hash of its folded path,
// merges a block into the key it repeats, notes #link lines, and checks the file's structure.
// Nothing but the table and a few bytes a block is kept; no value is decoded.
void Hive::scan() {
  std::string_view text = source_;
  const char* data = text.data();
  size_t size = text.size();
  structure_ok_ = trimmed(text.substr(0, next_line(text, 0))) == kSignature;
  table_.reset(size / kBytesPerPath);
  blocks_.reserve(size / kBytesPerPath);
  FoldedPath* path = &scratch_[0];
  FoldedPath* previous = &scratch_[1];
  previous->clear(0);
  bool in_block = false;
  bool block_is_key = false;
  size_t after_content = 0;  // a block starts with the blank lines before its key line
  bool continued = false;    // the last line ended with a backslash
  for (size_t pos = 0; pos < size;) {
    const char* newline = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
    size_t end = newline != nullptr ? static_cast<size_t>(newline - data) + 1 : size;
    size_t first = pos;  // past the indentation: Wine reads indented lines
    while (first < end && (data[first] == ' ' || data[first] == '\t')) ++first;
    size_t last = end;
    while (last > first && is_blank_char(data[last - 1])) --last;
    bool blank = last == first;
    char head = first < end ? data[first] : '\n';
    if (head == '[' && !continued) {
      if (!in_block) header_end_ = static_cast<std::uint32_t>(after_content);
      in_block = true;
      std::uint32_t block = static_cast<std::uint32_t>(blocks_.size());
      blocks_.push_back({static_cast<std::uint32_t>(after_content), 0});
      block_is_key = fold_key_line(text.substr(first, end - first), *path);
      if (!block_is_key) {
        // Kept out of the model; the hive will never be rewritten.
        blocks_.back().flags = kBroken;
        structure_ok_ = false;
        previous->clear(0);
      } else {
        std::uint32_t repeated = index_key(block, *path, *previous);
        if (repeated != PathTable::kMissing) {
          blocks_.back().flags = kLater;
          later_blocks_.emplace_back(block, repeated);
        }
        std::swap(path, previous);
      }
    } else if (head == '#') {
      if (block_is_key && first + 1 < end && data[first + 1] == 'l' &&
          trimmed(text.substr(first, end - first)) == "#link") {
        blocks_.back().flags |= kLink;
        link_hashes_.push_back(previous->hash());
      }
    } else if (!blank && head != ';' && pos != 0 &&
               !(in_block && (continued || head == '"' || head == '@'))) {
      structure_ok_ = false;
    }
    // A blank line that ends continued data belongs to its value, not to the next key's lead.
    if (!blank || continued) after_content = end;
    continued = !blank && data[last - 1] == '\\';
    pos = end;
  }
  if (!in_block) header_end_ = static_cast<std::uint32_t>(size);
  file_blocks_ = static_cast<std::uint32_t>(blocks_.size());
  std::sort(link_hashes_.begin(), link_hashes_.end());
  link_hashes_.erase(std::unique(link_hashes_.begin(), link_hashes_.end()), link_hashes_.end());
  table_current_ = true;
}

std::uint32_t Hive::index_key(std::uint32_t block, const FoldedPath& path,
                              const FoldedPath& previous) const {
  std::u16string_view units = path.units();
  std::uint64_t hash = path.hash();
  std::uint32_t* own =
      table_.find(hash, [&](std::uint32_t number) { return matches(number, units); });
  if (own == nullptr) {
    table_.add(hash, block);
  } else if ((*own & kAbove) != 0) {
    *own = block;
  } else {
    return *own;  // a repeated block: the keys above are in with the first
  }
  // The keys above that `previous` shares were put in with it (or before it): those ending
  // before the first unit that differs, and `previous` itself when it ends there.
  std::u16string_view before = previous.units();
  size_t shared = 0;
  size_t most = std::min(before.size(), units.size());
  while (shared + 4 <= most &&
         std::memcmp(&units[shared], &before[shared], 4 * sizeof(char16_t)) == 0) {
    shared += 4;
  }
  while (shared < most && units[shared] == before[shared]) ++shared;
  size_t from = before.size() == shared ? shared + 1 : shared;
  for (size_t end = std::max<size_t>(from, 1); end < units.size(); ++end) {
    if (units[end] != u'\\') continue;
    std::u16string_view above = units.substr(0, end);
    std::uint64_t above_hash = path.hash_to(end);
    if (table_.find(above_hash, [&](std::uint32_t number) { return matches(number, above); }) ==
        nullptr) {
      table_.add(above_hash, kAbove | static_cast<std::uint32_t>(aboves_.size()));
      aboves_.push_back({block, static_cast<std::uint32_t>(end)});
    }
  }
  return PathTable::kMissing;
}

void Hive::index_keys() const {
  if (table_current_) return;
  table_.reset(blocks_.size() + blocks_.size() / 2);
  aboves_.clear();
  FoldedPath* path = &scratch_[0];
  FoldedPath* previous = &scratch_[1];
  previous->clear(0);
  for (std::uint32_t block = 0; block < blocks_.size(); ++block) {
    if (!is_key(block)) continue;
    fold_path(block, *path);
    index_key(block, *path, *previous);
    std::swap(path, previous);
  }
  table_current_ = true;
}

std::string_view Hive::block_text(std::uint32_t block) const {
  size_t start = blocks_[block].start;
  size_t end = block + 1 < file_blocks_ ? blocks_[block + 1].start : source_.size();
  return source_.substr(start, end - start);
}

template <typename Unit>
void Hive::decode_path(std::uint32_t block, Unit&& unit) const {
  if ((blocks_[block].flags & kAdded) != 0) {
    for (char16_t c : keys_.at(block)->path()) unit(c);
    return;
  }
  size_t key_at = source_.find('[', blocks_[block].start);
  decode_key_line(source_.substr(key_at), unit);
}

void Hive::fold_path(std::uint32_t block, FoldedPath& path) const {
  path.clear(0);
  decode_path(block, [&path](char16_t unit) { path.add(unit); });
}

std::u16string Hive::path_of(std::uint32_t block) const {
  std::u16string path;
  decode_path(block, [&path](char16_t unit) { path.push_back(unit); });
  return path;
}

std::uint32_t Hive::block_of(std::uint32_t number) const {
  return (number & kAbove) != 0 ? aboves_[number & ~kAbove].block : number;
}

bool Hive::matches(std::uint32_t number, std::u16string_view folded) const {
  bool above = (number & kAbove) != 0;
  if (above && aboves_[number & ~kAbove].length != folded.size()) return false;
  size_t at = 0;
  bool same = true;
  decode_path(block_of(number), [&](char16_t unit) {
    if (at < folded.size()) {
      same = same && fold_unit(unit) == folded[at];
    } else if (at == folded.size()) {
      same = same && above && unit == u'\\';
    }
    ++at;
  });
  return same && (above ? at > folded.size() : at == folded.size());
}

std::uint32_t Hive::locate(std::u16string_view folded) const {
  return locate(folded, PathTable::hash_of(folded));
}

// A path's own key, or the first key below it, as the table finds them (the root only when it
// has a block of its own).
std::uint32_t Hive::locate(std::u16string_view folded, std::uint64_t hash) const {
  index_keys();
  const std::uint32_t* number =
      table_.find(hash, [&](std::uint32_t candidate) { return matches(candidate, folded); });
  return number != nullptr ? *number : PathTable::kMissing;
}

HiveKey* Hive::key_of(std::uint32_t block) {
  std::unique_ptr<HiveKey>& key = keys_[block];
  if (!key) {
    std::vector<std::string_view> later;
    bool link = (blocks_[block].flags & kLink) != 0;
    for (const auto& [repeat, first] : later_blocks_) {
      if (first != block) continue;
      later.push_back(block_text(repeat));
      link = link || (blocks_[repeat].flags & kLink) != 0;
    }
    key = std::make_unique<HiveKey>(block_text(block), std::move(later), link);
    blocks_[block].flags |= kMade;
  }
  return key.get();
}

std::uint32_t Hive::later_owner(std::uint32_t block) const {
  auto found = std::lower_bound(later_blocks_.begin(), later_blocks_.end(), block,
                                [](const std::pair<std::uint32_t, std::uint32_t>& entry,
                                   std::uint32_t b) { return entry.first < b; });
  return found->second;
}

const std::vector<std::pair<std::u16string, std::uint32_t>>& Hive::sorted_keys() const {
  if (!sorted_current_) {
    sorted_.clear();
    for (std::uint32_t block = 0; block < blocks_.size(); ++block) {
      if (!is_key(block)) continue;
      fold_path(block, scratch_[0]);
      sorted_.emplace_back(scratch_[0].units(), block);
    }
    std::sort(sorted_.begin(), sorted_.end());
    sorted_current_ = true;
  }
  return sorted_;
}

bool Hive::changes_understood() {
  for (auto& [block, key] : keys_) {
    if (key->changed() && !key->well_formed()) return false;
  }
  return true;
}

HiveKey* Hive::find(std::u16string_view folded) {
  std::uint32_t number = locate(folded);
  return number == PathTable::kMissing || (number & kAbove) != 0 ? nullptr : key_of(number);
}

bool Hive::exists(std::u16string_view folded) const {
  if (!folded.empty()) return locate(folded) != PathTable::kMissing;
  for (std::uint32_t block = 0; block < blocks_.size(); ++block) {
    if (is_key(block)) return true;
  }
  return false;
}

bool Hive::first_link(std::u16string_view folded, size_t& end, std::u16string& target) {
  if (link_hashes_.empty()) return false;
  PathHash hash;
  for (size_t start = 0; start < folded.size();) {
    end = std::min(folded.find(u'\\', start), folded.size());
    hash.add(folded.substr(start, end - start));
    std::u16string_view prefix = folded.substr(0, end);
    // The hashes of every key with a block marked #link; the parsed key decides.
    if (std::binary_search(link_hashes_.begin(), link_hashes_.end(), hash.value()) &&
        link_target(prefix, target)) {
      return true;
    }
    hash.add(u'\\');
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
  const auto& sorted = sorted_keys();
  for (auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix, before_path);
       it != sorted.end() && starts_with(it->first, prefix); ++it) {
    if (it->first.size() == prefix.size()) continue;  // the root's own block
    size_t end = std::min(it->first.find(u'\\', prefix.size()), it->first.size());
    if (folded_names.insert(it->first.substr(prefix.size(), end - prefix.size())).second) {
      names.push_back(path_of(it->second).substr(prefix.size(), end - prefix.size()));
    }
  }
  return names;
}

HiveKey* Hive::first_below(const std::u16string& folded) {
  std::u16string prefix = child_prefix(folded);
  std::uint32_t first = PathTable::kMissing;
  std::u16string first_path;
  const auto& sorted = sorted_keys();
  for (auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix, before_path);
       it != sorted.end() && starts_with(it->first, prefix); ++it) {
    if (it->first.size() == prefix.size()) continue;  // the root's own block
    std::u16string path = path_of(it->second);
    if (first == PathTable::kMissing || compare_paths_for_file(path, first_path) < 0) {
      first = it->second;
      first_path = std::move(path);
    }
  }
  return first == PathTable::kMissing ? nullptr : key_of(first);
}

bool Hive::remove_tree(const std::u16string& folded) {
  std::u16string prefix = child_prefix(folded);
  std::vector<std::uint32_t> removed;
  for (const auto& [path, block] : sorted_keys()) {
    if (path == folded || starts_with(path, prefix)) removed.push_back(block);
  }
  if (removed.empty()) return false;
  for (std::uint32_t block : removed) {
    blocks_[block].flags = (blocks_[block].flags | kRemoved) & ~kMade;
    keys_.erase(block);
    if ((blocks_[block].flags & kAdded) == 0) continue;
    for (auto& [before, added] : added_before_) {
      added.erase(std::remove(added.begin(), added.end(), block), added.end());
    }
  }
  for (const auto& [repeat, first] : later_blocks_) {
    if ((blocks_[first].flags & kRemoved) != 0) blocks_[repeat].flags |= kRemoved;
  }
  table_current_ = false;
  sorted_current_ = false;
  key_set_version_ = new_key_set_version();
  return true;
}

std::u16string Hive::spelled_as_stored(const std::u16string& path) const {
  // The longest leading part that exists keeps the case it has in the hive: the case of its
  // own key, or of the first key below it.
  std::u16string folded = fold_name(path);
  for (size_t end = path.size(); end != 0 && end != std::u16string::npos;
       end = path.rfind(u'\\', end - 1)) {
    std::uint32_t at = locate(std::u16string_view(folded).substr(0, end));
    if (at != PathTable::kMissing) return path_of(block_of(at)).substr(0, end) + path.substr(end);
  }
  return path;
}

HiveKey& Hive::obtain(const std::u16string& path, unsigned long long now) {
  if (HiveKey* existing = find(fold_name(path))) return *existing;
  std::u16string spelled = spelled_as_stored(path);
  std::uint32_t block = static_cast<std::uint32_t>(blocks_.size());
  blocks_.push_back({0, kAdded | kMade});
  HiveKey* added = (keys_[block] = std::make_unique<HiveKey>(spelled, now)).get();
  // Keys are in Wine's order, so the place is found by halving: before the first block of the
  // file that goes after the key, and there after the keys added before it that go first.
  std::uint32_t low = 0, high = file_blocks_;
  while (low < high) {
    std::uint32_t middle = low + (high - low) / 2;
    if (compare_paths_for_file(path_of(middle), spelled) > 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  std::vector<std::uint32_t>& there = added_before_[low];
  auto position =
      std::upper_bound(there.begin(), there.end(), spelled,
                       [&](const std::u16string& key_path, std::uint32_t other) {
                         return compare_paths_for_file(keys_.at(other)->path(), key_path) > 0;
                       });
  there.insert(position, block);
  if (table_current_) {
    fold_path(block, scratch_[0]);
    scratch_[1].clear(0);
    index_key(block, scratch_[0], scratch_[1]);
  }
  sorted_current_ = false;
  key_set_version_ = new_key_set_version();
  return *added;
}

void Hive::text_pieces(HiveText& text) const {
  std::vector<std::string_view>& pieces = text.pieces;
  size_t copied_to = std::string_view::npos;  // where the last piece, if copied, ends
  auto copy = [&](std::string_view bytes) {
    size_t from = static_cast<size_t>(bytes.data() - source_.data());
    if (copied_to == from) {
      pieces.back() = std::string_view(pieces.back().data(), pieces.back().size() + bytes.size());
    } else if (!bytes.empty()) {
      pieces.push_back(bytes);
    }
    copied_to = from + bytes.size();
  };
  // A file whose last line has no newline gets one when a block follows it.
  auto end_line = [&] {
    if (pieces.empty() || pieces.back().back() == '\n') return;
    pieces.push_back("\n");
    copied_to = std::string_view::npos;
  };
  auto write_key = [&](const HiveKey& key) {
    end_line();
    key.append_text(text.made.emplace_back());
    pieces.push_back(text.made.back());
    copied_to = std::string_view::npos;
  };
  auto changed = [&](std::uint32_t block) {
    return (blocks_[block].flags & kMade) != 0 && keys_.at(block)->changed();
  };
  copy(source_.substr(0, header_end_));
  auto added = added_before_.begin();
  for (std::uint32_t block = 0; block <= file_blocks_; ++block) {
    if (added != added_before_.end() && added->first == block) {
      for (std::uint32_t key : added->second) write_key(*keys_.at(key));
      ++added;
    }
    if (block == file_blocks_) break;
    std::uint32_t flags = blocks_[block].flags;
    if ((flags & (kBroken | kRemoved)) != 0) continue;
    if ((flags & kLater) != 0 ? changed(later_owner(block)) : changed(block)) {
      // A repeated block's text goes with its key's once that changes.
      if ((flags & kLater) == 0) write_key(*keys_.at(block));
      continue;
    }
    end_line();
    copy(block_text(block));
  }
}

std::string Hive::text() const {
  HiveText text;
  text_pieces(text);
  std::string out;
  for (std::string_view piece : text.pieces) out += piece;
  return out;
}

}  // namespace registry_unix
