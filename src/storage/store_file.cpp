#include "storage/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "core/app_error.h"

namespace tdw {
namespace {

struct FileFault {
  FileOp op;
  int remaining;  // calls of op still to pass before the one that fails
  int err;
};

std::optional<FileFault> armedFault;

// Counts one call of `op`; true (with errno set) when this call is the one to fail.
bool FaultHits(FileOp op) {
  if (!armedFault || armedFault->op != op) return false;
  if (armedFault->remaining-- > 0) return false;
  errno = armedFault->err;
  armedFault.reset();
  return true;
}

[[noreturn]] void RaiseErrno(int err) { RaiseError(ErrorNumberFromErrno(err)); }

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead: return O_RDONLY;
    case OpenMode::kWrite: return O_WRONLY;
    case OpenMode::kReadWrite: return O_RDWR;
    case OpenMode::kCreate: return O_WRONLY | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
}

void WriteAll(int fd, int64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(errno);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
    offset += written;
  }
}

// Up to `size` bytes at `offset`; fewer only at the end of the file.
std::string ReadUpTo(int fd, int64_t offset, size_t size) {
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fd, bytes.data() + got, size - got, offset + static_cast<int64_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// Owns a descriptor of the copy; a failed open throws at once.
struct Descriptor {
  explicit Descriptor(int openedFd) : fd(openedFd) {
    if (fd < 0) RaiseErrno(errno);
  }
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Release() { return std::exchange(fd, -1); }
  int fd;
};

}  // namespace

StoreFile::StoreFile(const std::string& path, OpenMode mode) : path_(path) {
  if (FaultHits(FileOp::kOpen)) RaiseErrno(errno);
  fd_ = open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
  if (fd_ < 0) RaiseErrno(errno);
}

StoreFile::~StoreFile() {
  if (fd_ >= 0) close(fd_);
}

std::string StoreFile::Read(int64_t offset, size_t size) {
  if (FaultHits(FileOp::kRead)) RaiseErrno(errno);
  std::string bytes = ReadUpTo(fd_, offset, size);
  if (bytes.size() != size) RaiseError(kErrDeviceIo);
  return bytes;
}

void StoreFile::Write(int64_t offset, std::string_view bytes) {
  if (FaultHits(FileOp::kWrite)) RaiseErrno(errno);
  WriteAll(fd_, offset, bytes);
}

int64_t StoreFile::Size() {
  if (FaultHits(FileOp::kSize)) RaiseErrno(errno);
  struct stat info {};
  if (fstat(fd_, &info) != 0) RaiseErrno(errno);
  return info.st_size;
}

void StoreFile::Close() {
  // The descriptor is released even when the close is reported as failed.
  const int fd = fd_;
  fd_ = -1;
  const bool injected = FaultHits(FileOp::kClose);
  const int err = injected ? errno : 0;
  if (close(fd) != 0 && !injected) RaiseErrno(errno);
  if (injected) RaiseErrno(err);
}

bool StoreFileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int64_t FileSizeOf(const std::string& path) {
  if (FaultHits(FileOp::kSize)) RaiseErrno(errno);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) RaiseErrno(errno);
  return info.st_size;
}

void DeleteStoreFile(const std::string& path) {
  if (FaultHits(FileOp::kDelete)) RaiseErrno(errno);
  if (unlink(path.c_str()) != 0) RaiseErrno(errno);
}

void CopyStoreFile(const std::string& from, const std::string& to) {
  if (FaultHits(FileOp::kCopy)) RaiseErrno(errno);
  const Descriptor in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  Descriptor out(open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  constexpr size_t kChunk = size_t{64} * 1024;
  for (int64_t offset = 0;; offset += static_cast<int64_t>(kChunk)) {
    const std::string chunk = ReadUpTo(in.fd, offset, kChunk);
    WriteAll(out.fd, offset, chunk);
    if (chunk.size() < kChunk) break;
  }
  if (close(out.Release()) != 0) RaiseErrno(errno);
}

void MoveStoreFile(const std::string& from, const std::string& to) {
  if (FaultHits(FileOp::kMove)) RaiseErrno(errno);
  if (rename(from.c_str(), to.c_str()) != 0) RaiseErrno(errno);
}

void InjectFileFault(FileOp op, int occurrence, int err) {
  armedFault = FileFault{op, occurrence - 1, err};
}

void ClearFileFault() { armedFault.reset(); }

}  // namespace tdw
