#include "client/site_rename.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "client/arrivals.h"
#include "client/site_files.h"
#include "core/app_error.h"
#include "core/cp932.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/text.h"
#include "core/ui_text.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "storage/store_file.h"
#include "storage/store_session.h"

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

// What the run's session appended to a side file under one name stays to be synced under the
// other, which stays when the first goes.
void CarryUnsynced(const std::string& from, const std::string& to) {
  if (!IsUnsynced(DataDir + from)) return;
  NoteSynced(DataDir + from);
  NoteUnsynced(DataDir + to);
}

// The side files the site has go to the new name, copied or (`link`) given it as a second name;
// one it has not must not wait there.
void CarrySideFiles(const std::string& from, const std::string& to, CopyNames names, bool link) {
  const std::vector<std::string> old = SideFilesFor(from);
  const std::vector<std::string> renamed = SideFilesFor(to);
  for (size_t i = 0; i < old.size(); ++i) {
    if (!StoreFileExists(DataDir + old[i])) {
      DeleteSideFile(renamed[i]);
      continue;
    }
    InStep(CopyText(old[i], renamed[i], names), [&] {
      if (!link) return CopyStoreFile(DataDir + old[i], DataDir + renamed[i]);
      // A second name must be free; the message files beside it took theirs already.
      if (StoreFileExists(DataDir + renamed[i])) DeleteStoreFile(DataDir + renamed[i]);
      if (!LinkStoreFile(DataDir + old[i], DataDir + renamed[i])) RaiseError(kErrPathAccess);
      CarryUnsynced(old[i], renamed[i]);
    });
  }
}

// A site the run renamed by giving its files second names. Every name in `names` is one of its
// files' until FinishRenames; the site store bears the first.
struct LinkedRename {
  std::vector<std::string> names;  // every name the run gave the files, the stored one first
};

// The run's renames by each site's name in SiteTable: reception asks after its site's at every
// posting, and a first poll may rename every site.
std::map<std::string, LinkedRename>& LinkedRenames() {
  static std::map<std::string, LinkedRename> renames;
  return renames;
}

// The renames FinishRenames ended whose files still bear names no site may bear
// (DropRenamedNames).
std::deque<LinkedRename>& NamesToDrop() {
  static std::deque<LinkedRename> renames;
  return renames;
}

LinkedRename* LinkedRenameOf(const std::string& siteName) {
  std::map<std::string, LinkedRename>& renames = LinkedRenames();
  const auto found = renames.find(siteName);
  return found == renames.end() ? nullptr : &found->second;
}

// The site's files get `newName` as a second name, the header's first; false, with nothing done,
// when the file system holds no second names. A failure takes back the header's link.
bool LinkHistoryToName(const std::string& name, const std::string& newName) {
  const MessageFiles from = MessageFilesFor(name);
  const MessageFiles to = MessageFilesFor(newName);
  const std::string text = CopyText(from.header, to.header, CopyNames::kFileNames);
  if (!InStep(text, [&] { return LinkStoreFileNamed(from.header, to.header); })) return false;
  bool linked = false;
  OnFailure(
      [&] {
        linked = InStep(CopyText(from.archive, to.archive, CopyNames::kFileNames),
                        [&] { return LinkStoreFileNamed(from.archive, to.archive); });
        if (linked) CarrySideFiles(name, newName, CopyNames::kFileNames, true);
      },
      [&] { DeleteSiteFiles(newName); });
  if (!linked) DeleteStoreFileNamed(to.header);
  return linked;
}

// The rename of a run: the site's files get the new name as a second name. False when the file
// system holds no second names.
bool LinkToAnnounced(int32_t site, const std::string& wanted) {
  SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  LinkedRename* rename = LinkedRenameOf(entry.name);
  // The names its files bore earlier in the run are free for it again; its current name counts
  // as taken, as any site's own files do.
  std::vector<std::string> earlier;
  if (rename != nullptr) {
    std::copy_if(rename->names.begin(), rename->names.end(), std::back_inserter(earlier),
                 [&](const std::string& n) { return n != entry.name; });
  }
  const std::string newName = FreeSiteName(wanted, earlier);
  const bool bornAlready = std::find(earlier.begin(), earlier.end(), newName) != earlier.end();
  if (bornAlready) {
    const MessageFiles from = MessageFilesFor(entry.name);
    const MessageFiles to = MessageFilesFor(newName);
    SwitchStoreFileName(from.header, to.header);
    SwitchStoreFileName(from.archive, to.archive);
    const std::vector<std::string> fromSides = SideFilesFor(entry.name);
    const std::vector<std::string> toSides = SideFilesFor(newName);
    for (size_t i = 0; i < fromSides.size(); ++i) CarryUnsynced(fromSides[i], toSides[i]);
  } else if (!LinkHistoryToName(entry.name, newName)) {
    return false;
  }
  LinkedRename renamed = rename != nullptr ? std::move(*rename) : LinkedRename{{entry.name}};
  LinkedRenames().erase(entry.name);
  if (!bornAlready) renamed.names.push_back(newName);
  LinkedRenames().emplace(newName, std::move(renamed));
  RenameArrivals(entry.name, newName);
  entry.name = newName;
  return true;
}

// The row of every site, by name.
std::map<std::string, int32_t> SitesByName() {
  std::map<std::string, int32_t> sites;
  for (size_t i = 0; i < SiteTable.size(); ++i) {
    sites.emplace(SiteTable[i].name, static_cast<int32_t>(i));
  }
  return sites;
}

// Takes from the files every name of the rename that no site bears; what cannot be taken away is
// taken by the next start (RemoveStrayNames).
void DropUnborneNames(const LinkedRename& rename, const std::map<std::string, int32_t>& sites) {
  for (const std::string& name : rename.names) {
    if (sites.count(name) != 0) continue;
    // The side files first, the header last: see SideFilesFor. A side file the site never had
    // fails to go as well, and is passed over.
    for (const std::string& file : SideFilesFor(name)) {
      try {
        DeleteStoreFile(DataDir + file);
      } catch (const AppError&) {
        // See above.
      }
    }
    const MessageFiles files = MessageFilesFor(name);
    for (const std::string& file : {files.archive, files.header}) {
      try {
        DeleteStoreFileNamed(file);
      } catch (const AppError&) {
        // See above.
      }
    }
  }
}

}  // namespace

std::optional<HistoryMove> RenameToAnnounced(int32_t site, const std::string& announced) {
  const SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  const std::string wanted = FittingSiteName(FileSafeName(announced));
  // A name made only of characters a file name cannot hold would leave the site nameless.
  if (wanted.empty() || wanted == FileSafeName(entry.name)) return std::nullopt;

  if (InStoreSession() && LinkToAnnounced(site, wanted)) return std::nullopt;
  return CopyHistoryToName(site, FreeSiteName(wanted), CopyNames::kFileNames);
}

bool RenamePending(const std::string& siteName) { return LinkedRenameOf(siteName) != nullptr; }

SiteEntry EntryToStore(int32_t site) {
  SiteEntry entry = SiteTable.at(static_cast<size_t>(site));
  if (const LinkedRename* rename = LinkedRenameOf(entry.name)) entry.name = rename->names.front();
  return entry;
}

void FinishRenames() {
  std::map<std::string, LinkedRename>& renames = LinkedRenames();
  if (renames.empty()) return;
  const std::map<std::string, int32_t> sites = SitesByName();
  // In site order, whatever order the run's sites came in: the store is written as a run that
  // took the sites one after another writes it.
  std::set<int32_t> renamed;
  for (const auto& [current, rename] : renames) {
    const auto site = sites.find(current);
    // Also a site back at its stored name: a command may have stored another of its names.
    if (site != sites.end()) renamed.insert(site->second);
  }
  const std::vector<int32_t> numbers(renamed.begin(), renamed.end());
  std::vector<SiteEntry> entries;
  entries.reserve(numbers.size());
  for (const int32_t site : numbers) entries.push_back(SiteTable[static_cast<size_t>(site)]);
  WriteSites(numbers, entries);
  for (auto& [current, rename] : std::exchange(renames, {})) {
    NamesToDrop().push_back(std::move(rename));
  }
}

bool DropRenamedNames(size_t count) {
  std::deque<LinkedRename>& renames = NamesToDrop();
  // The sites as they are now: a command in a turn before may have renamed or removed some.
  const std::map<std::string, int32_t> sites = SitesByName();
  for (size_t i = 0; i < count && !renames.empty(); ++i) {
    const LinkedRename rename = std::move(renames.front());
    renames.pop_front();
    DropUnborneNames(rename, sites);
  }
  return !renames.empty();
}

void FinishRenameOf(int32_t site) {
  std::map<std::string, LinkedRename>& renames = LinkedRenames();
  const auto found = renames.find(SiteTable.at(static_cast<size_t>(site)).name);
  if (found == renames.end()) return;
  WriteSite(SiteTable[static_cast<size_t>(site)], site);
  const LinkedRename finished = std::move(found->second);
  renames.erase(found);
  DropUnborneNames(finished, SitesByName());
}

std::string NameForNewSite(const std::string& announced) {
  const std::string wanted = FileSafeName(announced);
  return wanted.empty() ? FreeTemporarySiteName() : FreeSiteName(wanted);
}

HistoryMove CopyHistoryToName(int32_t site, const std::string& newName, CopyNames names) {
  FinishRenameOf(site);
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
        CarrySideFiles(entry.name, newName, names, false);
        CopyMessageFile(move.old.header, renamed.header, names);
        CopyMessageFile(move.old.archive, renamed.archive, names);
      },
      [&] { DiscardNewSiteFiles(newName); });
  RenameArrivals(entry.name, newName);
  entry.name = newName;
  return move;
}

void DeleteRenamedFiles(const HistoryMove& move) {
  // The record names the old files, which no site bears now: settling it removes them.
  OnFailure(
      [&] {
        for (const std::string& file : SideFilesFor(move.oldName)) DeleteSideFile(file);
        DeleteMessageFile(move.old.header);
        DeleteMessageFile(move.old.archive);
      },
      [&] { KeepNewSiteFilesRecord(move.newName); });
  ForgetNewSiteFiles(move.newName);
}

void UndoHistoryCopy(int32_t site, const HistoryMove& move, const std::string& oldName) {
  RenameArrivals(move.newName, oldName);
  SiteTable.at(static_cast<size_t>(site)).name = oldName;
  DiscardNewSiteFiles(move.newName);
}

}  // namespace tdw
