// One writer per data folder: an exclusive advisory lock (flock) on the file "TDWDAT.LCK" in the
// folder. The client holds it for its whole life and every tdwtool command that writes holds it
// while it runs; commands that only read take no lock. The lock goes with the open file, so the
// kernel lets go of it when its process ends, however it ends: a lock is never stale.
#pragma once

#include <string>

#include "core/ui_text.h"

namespace tdw {

inline constexpr const char* kDataFolderLockFile = "TDWDAT.LCK";
// Follows the data folder's path: another program holds its lock.
inline constexpr UiText kDataFolderInUseText =
    TDW_TEXT("DataFolderLock", "%1は他の Tidewell Client か tdwtool が使用中です。");

class DataFolderLock {
 public:
  // Tries once, without waiting, to take the lock of `dataDir` (ending with "/"), making the lock
  // file when it is missing. A lock file that cannot be made or opened fails with its path in the
  // error's text. The lock is not handed down to programs this process starts.
  explicit DataFolderLock(const std::string& dataDir);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // False when another process holds the lock.
  bool IsHeld() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace tdw
