// The rollback journal of a record store: the sizes of its two files and the bytes an operation is
// about to overwrite in place, written beside the store before the first of those bytes changes
// and removed once the operation is complete. Layout: docs/store-format.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw {

enum class StoreFileKind : uint8_t { kHeader = 0, kArchive = 1 };

// Bytes of one store file as they were before the operation.
struct JournalRegion {
  StoreFileKind file = StoreFileKind::kHeader;
  int64_t offset = 0;
  std::string bytes;
};

struct StoreJournal {
  std::string headerName;  // bare file names of the store
  std::string archiveName;
  int64_t headerSize = 0;  // the files' sizes before the operation
  int64_t archiveSize = 0;
  std::vector<JournalRegion> regions;
};

// The bare file name of the journal of the store that `storeFileName` (its header or its archive)
// belongs to: the name with ".HED" or ".ARC" replaced by ".JNL" (".JNL" appended to any other).
std::string JournalNameFor(const std::string& storeFileName);
inline constexpr const char* kJournalExtension = ".JNL";

std::string JournalBytes(const StoreJournal& journal);
// nullopt for bytes that are not one whole journal: one cut short while it was written, say.
std::optional<StoreJournal> JournalFromBytes(std::string_view bytes);

}  // namespace tdw
