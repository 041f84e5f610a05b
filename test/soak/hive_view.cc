/*
 * Answers questions about one hive file by reading it raw with read_whole, parsing the text once
 * in the constructor, and then looking keys up in that parsed copy. Paths are folded with
 * fold_name before each lookup. A missing or empty file leaves hive_ null, so every query then
 * reports nothing found or zero, and well_formed reports true.
 */
#include "hive_view.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "name_case.h"

namespace soak {
namespace {

// Reads until read returns 0 and retries when a call is interrupted by a signal (EINTR). A missing
// file gives an empty string. Any other open or read error ends the process through fail.
std::string read_whole(const std::string& file) {
  std::string text;
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) fail("cannot open " + file);
    return text;
  }
  char buffer[65536];
  ssize_t count;
  while ((count = read(fd, buffer, sizeof buffer)) != 0) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail("cannot read " + file);
    text.append(buffer, static_cast<size_t>(count));
  }
  close(fd);
  return text;
}

// Walks the tree depth first, joining folded names with a backslash; at the root (empty path) no
// leading backslash is added. A sub key that find cannot resolve is skipped, but its own children
// are still walked. The result is false as soon as any key is not well formed.
bool keys_understood(registry_unix::Hive& hive, const std::u16string& folded) {
  for (const std::u16string& name : hive.sub_key_names(folded)) {
    std::u16string child = (folded.empty() ? u"" : folded + u'\\') + registry_unix::fold_name(name);
    registry_unix::HiveKey* key = hive.find(child);
    if ((key != nullptr && !key->well_formed()) || !keys_understood(hive, child)) return false;
  }
  return true;
}

}  // namespace

HiveView::HiveView(const std::string& file) {
  std::string text = read_whole(file);
  size_ = text.size();
  // Empty text is never parsed, so hive_ stays null.
  if (!text.empty()) hive_ = registry_unix::Hive::parse(std::move(text));
}

bool HiveView::well_formed() const {
  // A null hive, from a missing or empty file, counts as well formed.
  return !hive_ || (hive_->well_formed() && keys_understood(*hive_, u""));
}

registry_unix::HiveKey* HiveView::find(const std::u16string& path) const {
  // Only the key path is folded; value names are passed to find_value as given.
  return hive_ ? hive_->find(registry_unix::fold_name(path)) : nullptr;
}

bool HiveView::key_exists(const std::u16string& path) const {
  return hive_ && hive_->exists(registry_unix::fold_name(path));
}

std::optional<ValueData> HiveView::value(const std::u16string& path,
                                         const std::u16string& name) const {
  registry_unix::HiveKey* key = find(path);
  const registry_unix::HiveValue* value = key ? key->find_value(name) : nullptr;
  if (value == nullptr) return std::nullopt;
  return ValueData{value->type, value->data};
}

size_t HiveView::value_count(const std::u16string& path) const {
  registry_unix::HiveKey* key = find(path);
  return key ? key->value_count() : 0;
}

std::vector<std::pair<std::u16string, ValueData>> HiveView::values(
    const std::u16string& path) const {
  std::vector<std::pair<std::u16string, ValueData>> all;
  registry_unix::HiveKey* key = find(path);
  if (key == nullptr) return all;
  size_t count = key->value_count();
  for (size_t i = 0; i < count; ++i) {
    const registry_unix::HiveValue* value = key->value_at(i);
    all.emplace_back(value->name, ValueData{value->type, value->data});
  }
  return all;
}

}  // namespace soak
