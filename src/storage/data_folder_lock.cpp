/*
 * Ties a non-blocking exclusive file lock to the lifetime of an object.
 */
#include "storage/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "core/app_error.h"
#include "storage/record_store.h"

namespace tdw {

DataFolderLock::DataFolderLock(const std::string& dataDir) {
  const std::string path = dataDir + kDataFolderLockFile;
  const std::string failure = Tr(kTextCannotOpen, {path});
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) RaiseError(ErrorNumberFromErrno(errno), failure);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int err = errno;
    close(fd);
    // EWOULDBLOCK means the lock is taken: no error is raised, and fd_ stays -1 so IsHeld returns
    // false.
    if (err != EWOULDBLOCK) RaiseError(ErrorNumberFromErrno(err), failure);
    return;
  }
  fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace tdw
