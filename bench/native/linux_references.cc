// Linux references:
//   minimalScan(file): maps the file, finds every key line ("[" at a line start) and hashes
//     its name (ASCII letters folded); returns the number of key lines. The least a load of a
//     hive must do.
//   durableReplace(file, size): replaces `file` with `size` bytes as a careful writer does:
//     a temporary file written and fsynced, renamed over it, the folder fsynced. The bytes
//     are made once, before the first call.
//   heapInUse(): bytes the C library's allocator has handed out and not taken back.
//   allocationCount(): heap allocations made so far by this thread, as counted by
//     allocation_counter.so when it is preloaded; -1 otherwise.
//   callgrindStart(), callgrindDump(label): under callgrind, starts instrumenting, and writes
//     the costs since the last dump under `label`; nothing otherwise.
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "napi-wrappers/call_frame.h"
#include "platform_references.h"

namespace {

using registry_addon::textArgument;

std::uint64_t hashKeyName(const char* at, const char* end) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (; at < end && *at != ']'; ++at) {
    char byte = *at >= 'a' && *at <= 'z' ? char(*at - 32) : *at;
    hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001B3ull;
  }
  return hash;
}

Napi::Value minimalScan(const Napi::CallbackInfo& info) {
  std::string file = textArgument(info, 0);
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0) throw Napi::Error::New(info.Env(), "cannot open " + file);
  std::size_t size = static_cast<std::size_t>(status.st_size);
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (mapped == MAP_FAILED) throw Napi::Error::New(info.Env(), "cannot map " + file);
  const char* text = static_cast<const char*>(mapped);
  const char* end = text + size;
  std::uint32_t keys = 0;
  std::uint64_t hashes = 0;
  for (const char* line = text; line < end;) {
    if (*line == '[') {
      hashes ^= hashKeyName(line + 1, end);
      ++keys;
    }
    const char* newline = static_cast<const char*>(std::memchr(line, '\n', end - line));
    line = newline != nullptr ? newline + 1 : end;
  }
  munmap(mapped, size);
  // The hashes are folded into the result so that the compiler keeps them.
  return Napi::Number::New(info.Env(), keys + (hashes == 1 ? 1 : 0));
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t count = write(fd, data, size);
    if (count <= 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

Napi::Value durableReplace(const Napi::CallbackInfo& info) {
  static std::vector<char> bytes;
  std::string file = textArgument(info, 0);
  std::size_t size = registry_addon::numberArgument(info, 1);
  if (bytes.size() != size) bytes.assign(size, 'x');
  std::string temporary = file + ".replace-tmp";
  std::string folder = file.substr(0, file.rfind('/'));
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && writeAll(fd, bytes.data(), size) && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  ok = ok && rename(temporary.c_str(), file.c_str()) == 0;
  int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = ok && folderFd >= 0 && fsync(folderFd) == 0;
  if (folderFd >= 0) close(folderFd);
  if (!ok) throw Napi::Error::New(info.Env(), "cannot replace " + file);
  return info.Env().Undefined();
}

Napi::Value heapInUse(const Napi::CallbackInfo& info) {
  struct mallinfo2 heap = mallinfo2();
  return Napi::Number::New(info.Env(), double(heap.uordblks + heap.hblkhd));
}

Napi::Value allocationCount(const Napi::CallbackInfo& info) {
  using Counter = unsigned long long (*)();
  auto counter = reinterpret_cast<Counter>(dlsym(RTLD_DEFAULT, "registry_bench_allocations"));
  return Napi::Number::New(info.Env(), counter != nullptr ? double(counter()) : -1.0);
}

Napi::Value callgrindStart(const Napi::CallbackInfo& info) {
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  return info.Env().Undefined();
}

Napi::Value callgrindDump(const Napi::CallbackInfo& info) {
  std::string label = textArgument(info, 0);
  CALLGRIND_DUMP_STATS_AT(label.c_str());
  return info.Env().Undefined();
}

}  // namespace

void addPlatformReferences(Napi::Env env, Napi::Object exports) {
  using registry_addon::guarded;
  exports.Set("minimalScan", Napi::Function::New(env, guarded<minimalScan>));
  exports.Set("durableReplace", Napi::Function::New(env, guarded<durableReplace>));
  exports.Set("heapInUse", Napi::Function::New(env, guarded<heapInUse>));
  exports.Set("allocationCount", Napi::Function::New(env, guarded<allocationCount>));
  exports.Set("callgrindStart", Napi::Function::New(env, guarded<callgrindStart>));
  exports.Set("callgrindDump", Napi::Function::New(env, guarded<callgrindDump>));
}
