// The small files of the program's own in the data folder, beside the specified stores: each is
// read whole and replaced whole. A replacement is written under TemporaryFileFor(path), synced,
// and only then moved over the old file, so a crash at any point leaves the old file or the new
// one, never a mix; the temporary file a crash can leave is removed by the start after it
// (RemoveTemporarySideFiles). Every call goes through the file layer (store_file.h), so faults
// can be injected and crashes simulated. User-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tdw {

// The file's bytes; nothing when it does not exist or cannot be read.
std::optional<std::string> ReadSideFile(const std::string& path);

// Replaces the file with `bytes`. A failure raises AppError whose text names the file and leaves
// the old file as it was.
void ReplaceSideFile(const std::string& path, std::string_view bytes);

// Removes the temporary file a replacement of `path` cut off by a crash left behind.
void RemoveTemporarySideFile(const std::string& path);

}  // namespace tdw
