#include "client/site_rename.h"

#include "client/site_files.h"
#include "core/cp932.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/text.h"
#include "storage/record_store.h"
#include "storage/store_file.h"

namespace tdw {

namespace {

constexpr const char* kTextCopyFailed = "のファイルコピーに失敗しました。";

// The name as it can stand in a file name. A NUL would cut the path short at the system call,
// so it goes with the characters a file name cannot hold; a character the site store cannot hold
// would come back from it as "?" and leave the history files under a name no site bears.
std::string FileSafeName(const std::string& name) {
  std::string result = StripInvalidFileChars(DropNonCp932(name));
  std::erase(result, '\0');
  return result;
}

void CopyMessageFile(const std::string& from, const std::string& to, CopyNames names) {
  const std::string prefix = names == CopyNames::kFullPaths ? DataDir : "";
  const ErrorStep step(prefix + from + "->" + prefix + to + kTextCopyFailed);
  CopyStoreFile(DataDir + from, DataDir + to);
}

void DeleteMessageFile(const std::string& name) {
  const ErrorStep step(DataDir + name + kTextCannotDelete);
  DeleteStoreFile(DataDir + name);
}

}  // namespace

std::optional<MessageFiles> RenameToAnnounced(int32_t site, const std::string& announced) {
  SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  const std::string wanted = FittingSiteName(FileSafeName(announced));
  // A name made only of characters a file name cannot hold would leave the site nameless.
  if (wanted.empty() || wanted == FileSafeName(entry.name)) return std::nullopt;

  return CopyHistoryToName(site, FreeSiteName(wanted), CopyNames::kFileNames);
}

std::string NameForNewSite(const std::string& announced) {
  const std::string wanted = FileSafeName(announced);
  return wanted.empty() ? FreeTemporarySiteName() : FreeSiteName(wanted);
}

MessageFiles CopyHistoryToName(int32_t site, const std::string& newName, CopyNames names) {
  SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  MessageFiles old = MessageFilesFor(entry.name);
  const MessageFiles renamed = MessageFilesFor(newName);
  CopyMessageFile(old.header, renamed.header, names);
  try {
    CopyMessageFile(old.archive, renamed.archive, names);
  } catch (...) {
    // A lone header copy would make the name look taken to the next rename.
    try {
      DeleteStoreFile(DataDir + renamed.header);
    } catch (...) {
      // The copy's failure is the one to report.
    }
    throw;
  }
  entry.name = newName;
  return old;
}

void DeleteRenamedFiles(const MessageFiles& old) {
  DeleteMessageFile(old.header);
  DeleteMessageFile(old.archive);
}

}  // namespace tdw
