// The one file layer of the stores: every open, read, write, sync, size query, truncation, move,
// delete, copy and close of a store file goes through here, on POSIX calls. A failing call throws
// AppError with the number for its errno and no text: the caller's step names it. Tests can
// make the Nth call of a kind fail with a chosen errno (see InjectFileFault), or watch every call
// (SetFileCallHook). Used on the user-interface thread, and by a store session's end, which
// syncs on a helper thread while the user-interface thread goes on; a test that arms a fault or
// sets a hook does so while no such sync runs, and a hook must bear calls from both threads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw {

enum class FileOp {
  kOpen,
  kRead,
  kWrite,
  kSize,
  kDelete,
  kCopy,
  kClose,
  kSync,
  kTruncate,
  kMove,
  kLink,
  kAny,  // for InjectFileFault only: a call of whatever kind
};

enum class OpenMode {
  kRead,       // read only
  kWrite,      // write only, the file must exist and is not truncated
  kReadWrite,  // read and write, the file must exist and is not truncated
  kCreate,     // write only, created anew (truncated when it exists)
  kCreateNew,  // write only, created; fails when the file exists
};

// An open file; closed by Close(), or silently when destroyed while an error unwinds.
class StoreFile {
 public:
  StoreFile(const std::string& path, OpenMode mode);
  ~StoreFile();
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // Exactly `size` bytes at `offset`; a file too short to hold them fails with error 57.
  std::string Read(int64_t offset, size_t size);
  // All of `bytes` at `offset`; a write past the end extends the file.
  void Write(int64_t offset, std::string_view bytes);
  int64_t Size();
  // Returns once what was written has reached the disk (fdatasync).
  void Sync();
  void Truncate(int64_t size);
  void Close();

 private:
  std::string path_;
  int fd_ = -1;
};

bool StoreFileExists(const std::string& path);
int64_t FileSizeOf(const std::string& path);
void DeleteStoreFile(const std::string& path);
// Returns once the names created, renamed or removed in the folder have reached the disk.
void SyncFolder(const std::string& folder);
// SyncFolder once a change is complete (a file in its place, a journal gone), when nothing is left
// to take back: a failure is not the change's. The change is then only as lasting as the file
// system makes it by itself; a power loss could bring back the state before it.
void SyncFolderAfterChange(const std::string& folder);
// Returns once everything written to the file system that holds `folder` has reached the disk:
// one call for any number of files, where syncing each on its own costs a disk flush apiece. It
// waits for what other programs wrote there as well.
void SyncFileSystemOf(const std::string& folder);
// The folder that holds `path`, ending with "/"; "." for a bare name.
std::string FolderOf(const std::string& path);
// The names of the regular files in a folder, in no particular order.
std::vector<std::string> FolderFileNames(const std::string& folder);
// True when the file at `path` has other names too (hard links).
bool HasOtherNames(const std::string& path);

// The name a whole new file is written under before it takes its own: `path` with its last
// character replaced by "~" ("MSGabc.HED" is written as "MSGabc.HE~"), no longer than the name
// itself, so that any name that fits the file system fits with it.
std::string TemporaryFileFor(const std::string& path);
// Copies `from` to `to`, replacing `to` when it exists. The copy is written under
// TemporaryFileFor(to), synced, and only then renamed to `to`, so `to` is never a partial copy;
// a failed copy removes its temporary file.
void CopyStoreFile(const std::string& from, const std::string& to);
// Gives the file `from` the path `to` (on the same file system) in one step, replacing `to` when
// it exists.
void MoveStoreFile(const std::string& from, const std::string& to);
// Gives the file `from` the second name `to` (a hard link, on the same file system; `to` must not
// exist): both names are then the same file, and whatever is written through one is read through
// the other. False, with nothing done, when the file system holds no second names (FAT, some
// network file systems); any other failure raises.
bool LinkStoreFile(const std::string& from, const std::string& to);
// Which file a path names: two paths with the same identity are names of one file.
struct StoreFileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator<(const StoreFileIdentity& other) const {
    return device != other.device ? device < other.device : inode < other.inode;
  }
};
// Nothing when there is no such file.
std::optional<StoreFileIdentity> IdentityOf(const std::string& path);

// Test hooks. From now on, the `occurrence`-th call (1-based) of `op` (of any kind for kAny) fails
// with errno `err` without touching the file; with `path`, only calls on that full path count.
// One fault at a time; ClearFileFault() disarms it.
void InjectFileFault(FileOp op, int occurrence, int err, const std::string& path = "");
void ClearFileFault();
// Runs before every call of the file layer with its kind and path (an empty hook removes it).
void SetFileCallHook(std::function<void(FileOp, const std::string&)> hook);

}  // namespace tdw
