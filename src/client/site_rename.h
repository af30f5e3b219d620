// Renaming a site: to the name its popup information announces, or to the one typed in the site
// dialog. A site's message files and their side files are named after it, so a rename gives them
// the new name first and takes the old one away only once the site entry names the new one; a
// failure never leaves a site without history, and a crash at any point leaves no stray file. The
// site's arrivals (client/arrivals.h) take the new name with it.
//
// Two ways, argued in docs/store-format.md 2.3:
// - In a run (a store session open), the files get the new name as a second name (a hard link):
//   nothing is copied, nothing synced. The site store keeps the old name until the run's end,
//   when FinishRenames writes every renamed site's entry in one operation and takes the names no
//   site bears away; a crash before leaves the old names, which hold everything, and the next
//   start takes the new ones away (RemoveStrayNames, site_files.h).
// - Otherwise, or where the file system holds no second names, the files are copied, the copies
//   recorded as new files (site_files.h) until the old files are gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/records.h"
#include "storage/message_store.h"

namespace tdw {

// How a failed copy names its two files for the user: reception names the files, the site
// dialog their full paths.
enum class CopyNames { kFileNames, kFullPaths };

// A rename under way: the files the site leaves and the name it has taken.
struct HistoryMove {
  MessageFiles old;
  std::string oldName;
  std::string newName;
};

// Copies site `site`'s message files to those of `newName` and renames the site in SiteTable.
// When a copy fails the site keeps its name and files, the copies made so far are removed and the
// error is raised.
HistoryMove CopyHistoryToName(int32_t site, const std::string& newName, CopyNames names);

// When `announced` names the site differently, copies its message files to the new name and
// renames the site in SiteTable. The new name is the announced one without the characters a file
// name cannot hold, with " #" and the lowest free number appended when DataDir already holds a
// header file of that name. When a copy fails the site keeps its name and files, the partial copy
// is removed and the error is raised.
std::optional<HistoryMove> RenameToAnnounced(int32_t site, const std::string& announced);

// The name a new site takes from the name its document announces (a feed's title): the announced
// name without the characters a file name cannot hold, with " #" and the lowest free number
// appended when DataDir already holds a header file of that name; a temporary name
// ("(サイト名未取得[k])") when nothing of it is left.
std::string NameForNewSite(const std::string& announced);

// Ends a rename once the site entry is stored under the new name: the old message files go.
void DeleteRenamedFiles(const HistoryMove& move);

// True while the site of that name has a run's rename pending (FinishRenames): its files bear
// several names, and a side file written anew under one of them would part from the others, so
// side files are not tidied then.
bool RenamePending(const std::string& siteName);

// The entry reception stores for site `site`: its entry in SiteTable, with the name the site store
// gives it until FinishRenames when the run renamed it.
SiteEntry EntryToStore(int32_t site);

// Ends the run's renames: the entries of the sites renamed are written in one operation under
// their new names (a failure raises, and the renames stay pending for the next run's end). The
// names no site bears any longer are left for DropRenamedNames.
void FinishRenames();

// Takes from the files the names that no site bears of up to `count` of the renames FinishRenames
// ended, a bounded share of a first poll that renamed thousands of sites; true while some are
// left. What cannot be taken away is taken by the next start (RemoveStrayNames).
bool DropRenamedNames(size_t count);

// Ends the run's rename of site `site`, if it has one, before something else changes the site's
// files (the site dialog's rename, its removal, its history set aside): its entry is written
// under its name, and its files lose their other names.
void FinishRenameOf(int32_t site);

// Takes a rename back when the site entry could not be stored under the new name: the site in
// SiteTable gets `oldName` again and the copies go.
void UndoHistoryCopy(int32_t site, const HistoryMove& move, const std::string& oldName);

}  // namespace tdw
