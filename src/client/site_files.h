// A site's two message files as start-up, the site dialog, reception and plugin registration
// handle them: made when missing, the free names a new or renamed site can take, and the record
// that keeps a crash from leaving new files behind that no site owns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace tdw {

// The name cut to its longest start, in whole characters, whose message file names the file system
// of DataDir can hold (a cut name loses its trailing blanks too); the name itself when they fit.
std::string FittingSiteName(const std::string& name);

// The fitting name when DataDir holds no header file of it, else the fitting name + " #" + the
// smallest free c, the name cut further where the number needs the room. A name in `alsoFree`
// counts as free whatever DataDir holds (names a site's own files bear besides its current one).
std::string FreeSiteName(const std::string& name, const std::vector<std::string>& alsoFree = {});

// "(サイト名未取得[k])" with the smallest k whose header file does not exist.
std::string FreeTemporarySiteName();
// True for a name of that form: the site was never named.
bool IsTemporarySiteName(std::string_view name);

// When either of site `site`'s two message files is missing, both are made anew, empty: a lone
// file holds no history the other could be read with. The archive comes first, so that a failure
// never leaves a header, which would make the name look taken, without its archive.
void EnsureMessageFiles(int32_t site);

// Adds the site `entry`, row `site` of SiteTable already: its message files first, recorded as
// new (RecordNewSiteFiles), then its record in the site store, which makes them the site's. A
// failure on the way takes the files and the record back (the row is the caller's to take back);
// a crash leaves files that the next start removes, since no site bears their name. So the site
// store never names a site whose message files are not there.
void WriteNewSite(const SiteEntry& entry, int32_t site);

// New message files — a new site's, or the copies a rename makes — belong to no site until the
// site store names them. From before the first of them is made until then, "MSG" + name + ".NEW"
// says whose files they are to become (`fromName`: the renamed site's old name, "" for a new site),
// so that a start after a crash settles them (SettleNewSiteFiles). The record is written and
// synced before RecordNewSiteFiles returns; the caller's step names its failure.
void RecordNewSiteFiles(const std::string& newName, const std::string& fromName);
// The site store names the new files now: the record goes (or, when it cannot be removed, stays
// for the next start, which finds the files borne).
void ForgetNewSiteFiles(const std::string& newName);
// The new files are not wanted after all: they go (whatever of them was made), and the record.
void DiscardNewSiteFiles(const std::string& newName);

// The record of `newName`'s new files stays because the operation could not finish what it names
// (the old files of a rename it could not delete): SettleWhatFailuresLeft settles it.
void KeepNewSiteFilesRecord(const std::string& newName);

// What a failed operation of this process could not take back is settled as the next start would
// settle it, once the operation is over: the stores whose rollback failed are rolled back
// (RollBackMarkedStores), and what it left of new files (a record ForgetNewSiteFiles or
// DiscardNewSiteFiles did not delete, the files a discard left) goes, but no rename is finished,
// so that the site store and SiteTable stay alike: the record goes, with the new files when no
// site bears them. Does nothing while a store session is open; what fails again stays for the
// next call or the next start.
void SettleWhatFailuresLeft();

// For every record left in DataDir: when the old name is still a site's, no site bears the new
// name and both new files are whole, the rename is finished (that site takes the new name); then
// the files of whichever name no site bears are removed, with the record. A record cut short
// while it was written is removed alone. Reads and writes the site store, which must exist.
void SettleNewSiteFiles();

// Takes away every message file name no site of the site store bears whose file has another
// name a site bears: what a run's renames left when the program stopped before the run's end
// (site_rename.h). Reads the site store, which must exist.
void RemoveStrayNames();

// Removes the side files (storage/message_store.h SideFilesFor) whose site's history is gone: what
// a crash between deleting a site's files, or a run's rename cut short (RemoveStrayNames), can
// leave. Call it once renames are settled.
void RemoveStraySideFiles();

// Deletes whatever DataDir holds of the message files of the name and of their side files
// (temporary copies and journal included), the header last.
void DeleteSiteFiles(const std::string& siteName);

}  // namespace tdw
