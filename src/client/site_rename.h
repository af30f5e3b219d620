// Renaming a site to the name its popup information announces. A site's message files are named
// after it, so a rename copies them to the new name first and deletes the old ones only once the
// site entry has been written under the new name; a failure never leaves a site without history.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "storage/message_store.h"

namespace tdw {

// How a failed copy names its two files in ErrorContext: reception names the files, the site
// dialog their full paths.
enum class CopyNames { kFileNames, kFullPaths };

// Copies site `site`'s message files to those of `newName` and renames the site in SiteTable;
// returns the old files for DeleteRenamedFiles. When a copy fails the site keeps its name and
// files, the partial copy is removed and the error is raised.
MessageFiles CopyHistoryToName(int32_t site, const std::string& newName, CopyNames names);

// When `announced` names the site differently, copies its message files to the new name and
// renames the site in SiteTable; returns the old files for DeleteRenamedFiles. The new name is the
// announced one without the characters a file name cannot hold, with " #" and the lowest free
// number appended when DataDir already holds a header file of that name. When a copy fails the site
// keeps its name and files, the partial copy is removed and the error is raised.
std::optional<MessageFiles> RenameToAnnounced(int32_t site, const std::string& announced);

// The name a new site takes from the name its document announces (a feed's title): the announced
// name without the characters a file name cannot hold, with " #" and the lowest free number
// appended when DataDir already holds a header file of that name; a temporary name
// ("(サイト名未取得[k])") when nothing of it is left.
std::string NameForNewSite(const std::string& announced);

// Deletes the old message files of a rename.
void DeleteRenamedFiles(const MessageFiles& old);

}  // namespace tdw
