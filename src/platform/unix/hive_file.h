// Reading a hive file and replacing it durably: a temporary file beside it, synced, renamed
// over it, the folder synced. A crash leaves the old file or the new one, never a torn one.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32_api.h"

namespace registry_unix {

// What tells a changed file from an unchanged one, while the file is held (FileHold): its
// inode then cannot go to another file. A change made in place shows in the change time, which
// no program can set back (within one tick of a coarse clock on kernels before 6.13, and never
// by Wine or this layer, which replace hives by rename).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long mtime_seconds = 0;
  long mtime_nanoseconds = 0;
  long long ctime_seconds = 0;
  long ctime_nanoseconds = 0;
  bool operator==(const FileIdentity& other) const;
};

enum class FileState { kPresent, kMissing, kUnreadable };

// A file kept open, closed when destroyed or given another.
class FileHold {
 public:
  FileHold() = default;
  explicit FileHold(int fd) : fd_(fd) {}
  ~FileHold();
  FileHold(FileHold&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHold& operator=(FileHold&& other) noexcept;

 private:
  int fd_ = -1;
};

// A file's bytes mapped read-only, unmapped when destroyed: they are the page cache's, not
// copied onto the heap. Wine and this layer replace a hive by renaming a new file over it, so a
// mapping keeps the bytes it was made from; a file cut short in place by another program would
// make a read past its new end fault (SIGBUS).
class FileMapping {
 public:
  FileMapping(const char* data, size_t size) : data_(data), size_(size) {}
  ~FileMapping();
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;
  std::string_view text() const { return {data_, size_}; }

 private:
  const char* data_;
  size_t size_;
};

FileState stat_file(const std::string& path, FileIdentity& identity);
// Maps the file and holds it; an empty file gives an empty mapping. A file of 4 GiB or more
// (hive files are a few megabytes) is kUnreadable.
FileState map_file(const std::string& path, std::unique_ptr<FileMapping>& file,
                   FileIdentity& identity, FileHold& hold);

// The file a write to `path` replaces: the target of a symbolic link (dotfile managers, shared
// prefixes), so the link stays and its target gets the write; `path` itself otherwise.
std::string file_to_replace(const std::string& path);

// Replaces the file with the pieces written one after the other, keeping the old file's mode (a new
// file gets 0666 less the umask). Returns a Win32 status: ERROR_NOT_SUPPORTED for a file with
// several hard links, which a replacement would part. The new file is held. The write is done once
// the rename is: a folder that cannot be synced (EINVAL, ENOTSUP) is no failure.
LONG replace_file(const std::string& path, const std::vector<std::string_view>& pieces,
                  FileIdentity& written, FileHold& hold);

// An exclusive lock on "<hive>.lock" beside a hive, held from reading the hive to replacing it,
// so concurrent writers, in this process or others, lose no update.
class HiveLock {
 public:
  explicit HiveLock(const std::string& hive_path);
  ~HiveLock();
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace registry_unix
