// The one file layer of the stores: every open, read, write, size query, delete, copy and close of
// a store file goes through here, on POSIX calls. A failing call throws AppError with the number
// for its errno and leaves ErrorContext as the caller set it. Tests can make the Nth call of a
// kind fail with a chosen errno (see InjectFileFault). Used on the user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tdw {

enum class FileOp { kOpen, kRead, kWrite, kSize, kDelete, kCopy, kMove, kClose };

enum class OpenMode {
  kRead,       // read only
  kWrite,      // write only, the file must exist and is not truncated
  kReadWrite,  // read and write, the file must exist and is not truncated
  kCreate,     // write only, created anew (truncated when it exists)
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
  void Close();

 private:
  std::string path_;
  int fd_ = -1;
};

bool StoreFileExists(const std::string& path);
int64_t FileSizeOf(const std::string& path);
void DeleteStoreFile(const std::string& path);
// Copies `from` to `to`, replacing `to` when it exists.
void CopyStoreFile(const std::string& from, const std::string& to);
// Gives the file `from` the path `to` (on the same file system), replacing `to` when it exists.
void MoveStoreFile(const std::string& from, const std::string& to);

// Test hook: from now on, the `occurrence`-th call (1-based) of `op` fails with errno `err`
// without touching the file. One fault at a time; ClearFileFault() disarms it.
void InjectFileFault(FileOp op, int occurrence, int err);
void ClearFileFault();

}  // namespace tdw
