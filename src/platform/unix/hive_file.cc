#include "hive_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace registry_unix {
namespace {

constexpr int kTemporaryNameAttempts = 1000;
// Hives keep positions in their file as 32-bit numbers.
constexpr off_t kLargestMapping = off_t(1) << 32;

FileIdentity identity_of(const struct stat& info) {
  FileIdentity identity;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = info.st_size;
  identity.mtime_seconds = info.st_mtim.tv_sec;
  identity.mtime_nanoseconds = info.st_mtim.tv_nsec;
  identity.ctime_seconds = info.st_ctim.tv_sec;
  identity.ctime_nanoseconds = info.st_ctim.tv_nsec;
  return identity;
}

LONG status_of_errno() {
  return errno == EACCES || errno == EPERM || errno == EROFS ? ERROR_ACCESS_DENIED
                                                             : ERROR_WRITE_FAULT;
}

// Writes the pieces with as few calls as the system allows (IOV_MAX pieces a call), going on
// where a short write stopped.
bool write_all(int fd, const std::vector<std::string_view>& pieces) {
  std::vector<struct iovec> vectors;
  vectors.reserve(pieces.size());
  for (std::string_view piece : pieces) {
    if (!piece.empty()) vectors.push_back({const_cast<char*>(piece.data()), piece.size()});
  }
  size_t next = 0;
  while (next < vectors.size()) {
    int count = static_cast<int>(std::min<size_t>(vectors.size() - next, IOV_MAX));
    ssize_t written = writev(fd, &vectors[next], count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    size_t left = static_cast<size_t>(written);
    while (next < vectors.size() && left >= vectors[next].iov_len) left -= vectors[next++].iov_len;
    if (left > 0) {
      vectors[next].iov_base = static_cast<char*>(vectors[next].iov_base) + left;
      vectors[next].iov_len -= left;
    }
  }
  return true;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporary_name(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// Some file systems (network ones, FUSE) cannot sync a folder and say EINVAL or ENOTSUP: the
// rename stands all the same, so that is no failure.
bool sync_folder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  close(fd);
  return synced;
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         mtime_seconds == other.mtime_seconds && mtime_nanoseconds == other.mtime_nanoseconds &&
         ctime_seconds == other.ctime_seconds && ctime_nanoseconds == other.ctime_nanoseconds;
}

FileHold::~FileHold() {
  if (fd_ >= 0) close(fd_);
}

FileHold& FileHold::operator=(FileHold&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileMapping::~FileMapping() {
  if (size_ > 0) munmap(const_cast<char*>(data_), size_);
}

FileState stat_file(const std::string& path, FileIdentity& identity) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    // Why, from access(): against glibc before 2.33, stat() is a stand-in linked into the
    // module, and Zig's (the prebuilt modules') leaves the C library's errno as it was.
    bool missing = access(path.c_str(), F_OK) != 0 && (errno == ENOENT || errno == ENOTDIR);
    return missing ? FileState::kMissing : FileState::kUnreadable;
  }
  identity = identity_of(info);
  return FileState::kPresent;
}

FileState map_file(const std::string& path, std::unique_ptr<FileMapping>& file,
                   FileIdentity& identity, FileHold& hold) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? FileState::kMissing : FileState::kUnreadable;
  struct stat info;
  FileState state = FileState::kUnreadable;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < kLargestMapping) {
    size_t size = static_cast<size_t>(info.st_size);
    // Populated at once: one call maps every page already in the page cache, instead of a
    // fault per few pages as the bytes are first read.
    void* data =
        size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
    if (data != MAP_FAILED) {
      file = std::make_unique<FileMapping>(static_cast<const char*>(data), size);
      identity = identity_of(info);
      state = FileState::kPresent;
    }
  }
  if (state == FileState::kPresent) {
    hold = FileHold(fd);
  } else {
    close(fd);
  }
  return state;
}

std::string file_to_replace(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* target = realpath(path.c_str(), nullptr);
  if (target == nullptr) return path;
  std::string resolved = target;
  free(target);
  return resolved;
}

LONG replace_file(const std::string& path, const std::vector<std::string_view>& pieces,
                  FileIdentity& written, FileHold& hold) {
  struct stat old_info;
  bool had_file = stat(path.c_str(), &old_info) == 0;
  // A rename would part a file from its other names.
  if (had_file && old_info.st_nlink > 1) return ERROR_NOT_SUPPORTED;
  std::string temporary;
  int fd = -1;
  // A writer killed before its rename leaves its temporary file; a later process with the same
  // pid takes the next name.
  for (int attempt = 0; fd < 0 && attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = temporary_name(path);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return status_of_errno();
  bool ok = true;
  if (had_file) {
    ok = fchmod(fd, old_info.st_mode & 07777) == 0;
    if (ok && (old_info.st_uid != geteuid() || old_info.st_gid != getegid())) {
      // Only a privileged writer can keep another owner; it then does.
      (void)!fchown(fd, old_info.st_uid, old_info.st_gid);
    }
  }
  ok = ok && write_all(fd, pieces) && fsync(fd) == 0;
  LONG status = ok ? ERROR_SUCCESS : status_of_errno();
  FileHold written_file(fd);
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    status = status_of_errno();
  }
  if (!ok) {
    unlink(temporary.c_str());
    return status;
  }
  if (!sync_folder(folder_of(path))) return ERROR_WRITE_FAULT;
  // Taken after the rename, which sets the file's change time; without it the identity matches
  // no file, and the next look reads the file again.
  struct stat new_info;
  written = fstat(fd, &new_info) == 0 ? identity_of(new_info) : FileIdentity();
  hold = std::move(written_file);
  return ERROR_SUCCESS;
}

HiveLock::HiveLock(const std::string& hive_path) {
  fd_ = open((hive_path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return;
  int result;
  do {
    result = flock(fd_, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    close(fd_);
    fd_ = -1;
  }
}

HiveLock::~HiveLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace registry_unix
