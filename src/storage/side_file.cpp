/*
 * Reads a small file whole and replaces it whole by way of a temporary neighbour. Replacement, its
 * undoing and the later removal derive the temporary name from the same path, so none has to be
 * told it.
 */
#include "storage/side_file.h"

#include "core/app_error.h"
#include "core/error_step.h"
#include "storage/record_store.h"
#include "storage/store_file.h"

namespace tdw {

std::optional<std::string> ReadSideFile(const std::string& path) {
  try {
    if (!StoreFileExists(path)) return std::nullopt;
    StoreFile file(path, OpenMode::kRead);
    const int64_t size = file.Size();
    std::string bytes = file.Read(0, static_cast<size_t>(size));
    file.Close();
    return bytes;
  } catch (const AppError&) {
    return std::nullopt;
  }
}

void ReplaceSideFile(const std::string& path, std::string_view bytes) {
  const std::string fresh = TemporaryFileFor(path);
  InStep(Tr(kTextAccessError, {path}), [&] {
    OnFailure(
        [&] {
          StoreFile file(fresh, OpenMode::kCreate);
          file.Write(0, bytes);
          // Synced before the move: otherwise a crash could leave the final name on bytes that
          // never reached the disk.
          file.Sync();
          file.Close();
          MoveStoreFile(fresh, path);
        },
        [&] { DeleteStoreFile(fresh); });
  });
  // The new file already has its name here, so a failing folder sync is not raised.
  SyncFolderAfterChange(FolderOf(path));
}

void RemoveTemporarySideFile(const std::string& path) {
  const std::string fresh = TemporaryFileFor(path);
  if (!StoreFileExists(fresh)) return;
  try {
    DeleteStoreFile(fresh);
  } catch (const AppError&) {
    // The next replacement writes over it all the same.
  }
}

}  // namespace tdw
