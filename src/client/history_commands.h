// What the history window does to a site's message store, SiteTable and the site list, without
// the window. The window's list holds one line per live record, newest first: with `lineCount`
// lines, line i shows record lineCount - 1 - i. Failures pass up to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

namespace tdw {

// "UpdateDateTime", three blanks, "Subject", as stored.
std::string HistoryHeaderLine(const PopupInfo& record);

// The header lines of the site's readable records, newest first.
std::vector<std::string> HistoryHeaderLines(int32_t site);

// Reads the record behind list line `line`: 0, or -1 / -2 when there is none.
int16_t ReadHistoryLine(PopupInfo& record, int32_t lineCount, int32_t line, int32_t site);

// Deletes the records of the selected lines, top line first, appending each line to `deleted` as
// its record goes, so a caller can drop exactly those lines even when a later deletion fails.
// Then the site's last-modified stamp is emptied and the site written; when no line is left, the
// site's list line loses its date.
void DeleteHistoryLines(int32_t site, int32_t lineCount, const std::vector<int32_t>& selected,
                        std::vector<int32_t>& deleted);

// Replaces the site's list line with the date of the newest of the `lineCount` listed records;
// nothing when the list is empty.
void RefreshSiteLineFromHistory(int32_t site, int32_t lineCount);

// Deletes the `lineCount` listed records, oldest first, counting them in `deletedCount` as they
// go; then empties the stamp and the list line's date.
void DeleteAllHistory(int32_t site, int32_t lineCount, int32_t& deletedCount);

}  // namespace tdw
