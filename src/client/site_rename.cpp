#include "client/site_rename.h"

#include <vector>

#include "client/arrivals.h"
#include "client/site_files.h"
#include "core/cp932.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/text.h"
#include "core/ui_text.h"
#include "storage/record_store.h"
#include "storage/store_file.h"

namespace tdw {

namespace {

// %1 is the file copied, %2 its copy.
constexpr UiText kTextCopyFailed = TDW_TEXT("SiteRename", "%1->%2のファイルコピーに失敗しました。");

// The name as it can stand in a file name. A NUL would cut the path short at the system call,
// so it goes with the characters a file name cannot hold; a character the site store cannot hold
// would come back from it as "?" and leave the history files under a name no site bears.
std::string FileSafeName(const std::string& name) {
  std::string result = StripInvalidFileChars(DropNonCp932(name));
  std::erase(result, '\0');
  return result;
}

std::string CopyText(const std::string& from, const std::string& to, CopyNames names) {
  const std::string prefix = names == CopyNames::kFullPaths ? DataDir : "";
  return Tr(kTextCopyFailed, {prefix + from, prefix + to});
}

void CopyMessageFile(const std::string& from, const std::string& to, CopyNames names) {
  InStep(CopyText(from, to, names), [&] { CopyStoreFileNamed(from, to); });
}

void DeleteMessageFile(const std::string& name) {
  InStep(Tr(kTextCannotDelete, {DataDir + name}), [&] { DeleteStoreFileNamed(name); });
}

void DeleteSideFile(const std::string& name) {
  InStep(Tr(kTextCannotDelete, {DataDir + name}), [&] {
    if (StoreFileExists(DataDir + name)) DeleteStoreFile(DataDir + name);
  });
}

// The side files the site has go to the new name; one it has not must not wait there.
void CopySideFiles(const std::string& from, const std::string& to, CopyNames names) {
  const std::vector<std::string> old = SideFilesFor(from);
  const std::vector<std::string> renamed = SideFilesFor(to);
  for (size_t i = 0; i < old.size(); ++i) {
    if (StoreFileExists(DataDir + old[i])) {
      InStep(CopyText(old[i], renamed[i], names),
             [&] { CopyStoreFile(DataDir + old[i], DataDir + renamed[i]); });
    } else {
      DeleteSideFile(renamed[i]);
    }
  }
}

}  // namespace

std::optional<HistoryMove> RenameToAnnounced(int32_t site, const std::string& announced) {
  const SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  const std::string wanted = FittingSiteName(FileSafeName(announced));
  // A name made only of characters a file name cannot hold would leave the site nameless.
  if (wanted.empty() || wanted == FileSafeName(entry.name)) return std::nullopt;

  return CopyHistoryToName(site, FreeSiteName(wanted), CopyNames::kFileNames);
}

std::string NameForNewSite(const std::string& announced) {
  const std::string wanted = FileSafeName(announced);
  return wanted.empty() ? FreeTemporarySiteName() : FreeSiteName(wanted);
}

HistoryMove CopyHistoryToName(int32_t site, const std::string& newName, CopyNames names) {
  SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  HistoryMove move{MessageFilesFor(entry.name), entry.name, newName};
  const MessageFiles renamed = MessageFilesFor(newName);
  // Without its record no copy is made: it fails as the first copy would.
  InStep(CopyText(move.old.header, renamed.header, names),
         [&] { RecordNewSiteFiles(newName, entry.name); });
  // The copy's failure is the one to report; the next start removes what is left.
  OnFailure(
      [&] {
        // The side files first, so that whole message files under the new name mean that they
        // are there too (SettleNewSiteFiles).
        CopySideFiles(entry.name, newName, names);
        CopyMessageFile(move.old.header, renamed.header, names);
        CopyMessageFile(move.old.archive, renamed.archive, names);
      },
      [&] { DiscardNewSiteFiles(newName); });
  RenameArrivals(entry.name, newName);
  entry.name = newName;
  return move;
}

void DeleteRenamedFiles(const HistoryMove& move) {
  for (const std::string& file : SideFilesFor(move.oldName)) DeleteSideFile(file);
  DeleteMessageFile(move.old.header);
  DeleteMessageFile(move.old.archive);
  ForgetNewSiteFiles(move.newName);
}

void UndoHistoryCopy(int32_t site, const HistoryMove& move, const std::string& oldName) {
  RenameArrivals(move.newName, oldName);
  SiteTable.at(static_cast<size_t>(site)).name = oldName;
  DiscardNewSiteFiles(move.newName);
}

}  // namespace tdw
