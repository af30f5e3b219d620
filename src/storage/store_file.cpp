/*
 * Wraps the POSIX file calls so that a failure is raised as an error numbered from errno. A
 * StoreFile owns one descriptor until Close or its destructor, and reads and writes name their
 * offset, so no file position is shared between them. Operations that have a FileOp report to
 * FaultHits first, which calls the hook and may make them fail. The armed fault and the hook are
 * global and unlocked.
 */
#include "storage/store_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "core/app_error.h"
#include "core/error_step.h"

namespace tdw {
namespace {

struct FileFault {
  FileOp op;
  int remaining;  // calls of op still to pass before the one that fails
  int err;
  std::string path;  // empty: every path
};

std::optional<FileFault> armedFault;

// A static inside the function is built on first use, so the hook can be set even while other
// files' globals are being initialised.
std::function<void(FileOp, const std::string&)>& CallHook() {
  static std::function<void(FileOp, const std::string&)> hook;
  return hook;
}

// Counts one call of `op` on `path`; true (with errno set) when this call is the one to fail.
bool FaultHits(FileOp op, const std::string& path) {
  if (CallHook()) CallHook()(op, path);
  if (!armedFault || (armedFault->op != op && armedFault->op != FileOp::kAny)) return false;
  if (!armedFault->path.empty() && armedFault->path != path) return false;
  // With remaining at 2, two matching calls pass (2, then 1) and the third fails. Calls of another
  // kind or path returned above and are not counted. The fault is then disarmed, so it strikes
  // once.
  if (armedFault->remaining-- > 0) return false;
  errno = armedFault->err;
  armedFault.reset();
  return true;
}

[[noreturn]] void RaiseErrno(int err) { RaiseError(ErrorNumberFromErrno(err)); }

// kWrite and kReadWrite need an existing file, kCreate empties one, and kCreateNew refuses one.
// Both creating modes open for writing only, so Read fails on such a file.
int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead: return O_RDONLY;
    case OpenMode::kWrite: return O_WRONLY;
    case OpenMode::kReadWrite: return O_RDWR;
    case OpenMode::kCreate: return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::kCreateNew: return O_WRONLY | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

// pwrite may take only part of the bytes: if 3 of 10 are written, the next round sends the other 7
// at offset + 3. A failure midway leaves the earlier part in the file.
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
    // A short count alone does not mean the end of the file; only 0 does.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

// The slash is kept, so "/a.HED" gives "/" and not an empty path; a bare name gives the current
// folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

StoreFile::StoreFile(const std::string& path, OpenMode mode) : path_(path) {
  if (FaultHits(FileOp::kOpen, path)) RaiseErrno(errno);
  fd_ = open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
  if (fd_ < 0) RaiseErrno(errno);
}

// A close error is lost here; a writer that must know of it calls Close.
StoreFile::~StoreFile() {
  if (fd_ >= 0) close(fd_);
}

std::string StoreFile::Read(int64_t offset, size_t size) {
  if (FaultHits(FileOp::kRead, path_)) RaiseErrno(errno);
  std::string bytes = ReadUpTo(fd_, offset, size);
  // Asking for bytes beyond the end is an error, so callers get the exact size or nothing.
  if (bytes.size() != size) RaiseError(kErrDeviceIo);
  return bytes;
}

void StoreFile::Write(int64_t offset, std::string_view bytes) {
  if (FaultHits(FileOp::kWrite, path_)) RaiseErrno(errno);
  WriteAll(fd_, offset, bytes);
}

int64_t StoreFile::Size() {
  if (FaultHits(FileOp::kSize, path_)) RaiseErrno(errno);
  struct stat info {};
  if (fstat(fd_, &info) != 0) RaiseErrno(errno);
  return info.st_size;
}

void StoreFile::Sync() {
  if (FaultHits(FileOp::kSync, path_)) RaiseErrno(errno);
  // Covers the data and the size needed to read it back, but not the file's name in its folder;
  // that takes SyncFolder.
  if (fdatasync(fd_) != 0) RaiseErrno(errno);
}

void StoreFile::Truncate(int64_t size) {
  if (FaultHits(FileOp::kTruncate, path_)) RaiseErrno(errno);
  if (ftruncate(fd_, size) != 0) RaiseErrno(errno);
}

void StoreFile::Close() {
  // The descriptor is released even when the close is reported as failed.
  const int fd = fd_;
  // Cleared before anything can throw: the destructor would otherwise close the number again, when
  // it may already belong to another file.
  fd_ = -1;
  const bool injected = FaultHits(FileOp::kClose, path_);
  // Saved first because the real close below, made even for an injected failure, can change errno.
  const int err = injected ? errno : 0;
  if (close(fd) != 0 && !injected) RaiseErrno(errno);
  if (injected) RaiseErrno(err);
}

bool StoreFileExists(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file counts. A folder does not, and any
  // stat error reads as "no".
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int64_t FileSizeOf(const std::string& path) {
  if (FaultHits(FileOp::kSize, path)) RaiseErrno(errno);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) RaiseErrno(errno);
  return info.st_size;
}

void DeleteStoreFile(const std::string& path) {
  if (FaultHits(FileOp::kDelete, path)) RaiseErrno(errno);
  if (unlink(path.c_str()) != 0) RaiseErrno(errno);
}

void MoveStoreFile(const std::string& from, const std::string& to) {
  // Faults are matched against the target name, as for links and copies, not the source.
  if (FaultHits(FileOp::kMove, to)) RaiseErrno(errno);
  if (rename(from.c_str(), to.c_str()) != 0) RaiseErrno(errno);
}

bool LinkStoreFile(const std::string& from, const std::string& to) {
  if (FaultHits(FileOp::kLink, to)) RaiseErrno(errno);
  if (link(from.c_str(), to.c_str()) == 0) return true;
  // What a file system without hard links answers.
  if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) return false;
  RaiseErrno(errno);
}

// Equal results mean two names of one file. The device is needed too, since inode numbers repeat
// across file systems.
std::optional<StoreFileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return StoreFileIdentity{info.st_dev, info.st_ino};
}

namespace {

// Runs `sync` on a descriptor of the folder.
void SyncThroughFolder(const std::string& folder, int (*sync)(int)) {
  if (FaultHits(FileOp::kSync, folder)) RaiseErrno(errno);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) RaiseErrno(errno);
  const int result = sync(fd);
  // Kept before close, which may overwrite it.
  const int err = errno;
  close(fd);
  if (result != 0) RaiseErrno(err);
}

}  // namespace

void SyncFolder(const std::string& folder) { SyncThroughFolder(folder, fsync); }

void SyncFolderAfterChange(const std::string& folder) {
  try {
    SyncFolder(folder);
  } catch (const AppError&) {
    // See the declaration: the change stands.
  }
}

// syncfs writes out the whole file system the folder is on, not just the folder.
void SyncFileSystemOf(const std::string& folder) { SyncThroughFolder(folder, syncfs); }

// Bare names, in the order the folder yields them, not sorted.
std::vector<std::string> FolderFileNames(const std::string& folder) {
  std::vector<std::string> names;
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) RaiseErrno(errno);
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // The folder says what each entry is on the usual file systems; a link or an entry it does
    // not tell is asked after.
    const bool regular =
        entry->d_type == DT_REG || ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) &&
                                    StoreFileExists(prefix + name));
    if (regular) names.push_back(std::move(name));
  }
  closedir(dir);
  return names;
}

bool HasOtherNames(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && info.st_nlink > 1;
}

// Swaps the last character: "TDWSITE.HED" gives "TDWSITE.HE~". The folder stays the same, so the
// later rename does not cross file systems. Paths differing only in that character share one
// temporary name.
std::string TemporaryFileFor(const std::string& path) {
  return path.substr(0, path.empty() ? 0 : path.size() - 1) + "~";
}

void CopyStoreFile(const std::string& from, const std::string& to) {
  if (FaultHits(FileOp::kCopy, to)) RaiseErrno(errno);
  const std::string temporary = TemporaryFileFor(to);
  OnFailure(
      [&] {
        StoreFile in(from, OpenMode::kRead);
        StoreFile out(temporary, OpenMode::kCreate);
        constexpr size_t kChunk = size_t{64} * 1024;
        const int64_t size = in.Size();
        // The size is taken once, before the loop. 150000 bytes go as 65536, 65536 and 18928; an
        // empty source gives an empty copy.
        for (int64_t offset = 0; offset < size; offset += static_cast<int64_t>(kChunk)) {
          const auto length = static_cast<size_t>(std::min<int64_t>(kChunk, size - offset));
          out.Write(offset, in.Read(offset, length));
        }
        out.Sync();
        out.Close();
        in.Close();
        MoveStoreFile(temporary, to);
      },
      [&] { std::remove(temporary.c_str()); });
  SyncFolderAfterChange(FolderOf(to));
}

void InjectFileFault(FileOp op, int occurrence, int err, const std::string& path) {
  // occurrence counts from 1, and 1 fails the next matching call. A fault still armed is replaced.
  armedFault = FileFault{op, occurrence - 1, err, path};
}

void ClearFileFault() { armedFault.reset(); }

// An empty function turns the hook off, as FaultHits tests it before calling.
void SetFileCallHook(std::function<void(FileOp, const std::string&)> hook) {
  CallHook() = std::move(hook);
}

}  // namespace tdw
