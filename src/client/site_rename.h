// Renaming a site: to the name its popup information announces, or to the one typed in the site
// dialog. A site's message files and their side files are named after it, so a rename copies them
// to the new name first and deletes the old ones only once the site entry has been written under
// the new name; a failure never leaves a site without history, and a crash at any point leaves no
// stray copy: the copies are recorded as new files (site_files.h) until the old files are gone.
// The site's arrivals (client/arrivals.h) take the new name with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// Takes a rename back when the site entry could not be stored under the new name: the site in
// SiteTable gets `oldName` again and the copies go.
void UndoHistoryCopy(int32_t site, const HistoryMove& move, const std::string& oldName);

}  // namespace tdw
