// What the history window does to a site's message store, SiteTable and the site list, without
// the window. A window shows one line per readable record, newest first, and keeps for each line
// the record it stands for; any part of the program may change the store meanwhile (reception,
// another window, the site dialog), so every deletion first makes sure that the store still holds
// what the window shows, and tells the open windows when it changed the store. Failures pass up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"

namespace tdw {

// One line of a history window: the record it stands for, where it is and what it holds.
struct HistoryLine {
  int32_t number = 0;    // the record's number in the site's message store
  std::string header;    // what the line shows (HistoryHeaderLine)
  std::string dateTime;  // its fields: the record's UpdateDateTime and Subject as shown
  std::string subject;
  uint64_t digest = 0;  // of every field of the record (PostingDigest)
  bool operator==(const HistoryLine&) const = default;
};

// "UpdateDateTime", three blanks, "Subject", as stored (a notice's in the user's language).
std::string HistoryHeaderLine(const PopupInfo& record);

// The lines of the site's readable records, newest first.
std::vector<HistoryLine> ReadHistoryLines(int32_t site);
// Their header texts.
std::vector<std::string> HistoryHeaderLines(int32_t site);

// The record behind `line` when the store still holds it at its place; nullopt when the store
// changed there.
std::optional<PopupInfo> ReadHistoryRecord(int32_t site, const HistoryLine& line);

enum class HistoryDeletion {
  kDeleted,       // the records are gone, the site's stamp emptied and its list line redone
  kStoreChanged,  // the store no longer holds what the window shows: nothing was deleted
};

// Deletes exactly the records of the lines `chosen` (indexes into `shown`, the lines a window
// shows of the site), when the store still holds exactly `shown`. After deleting, the site's
// last-modified stamp is emptied and written, so that its next check fetches its file, and its
// list line shows the date of its newest record left (none when none is left).
HistoryDeletion DeleteHistoryLines(int32_t site, const std::vector<HistoryLine>& shown,
                                   const std::vector<size_t>& chosen);

// The same for every line shown.
HistoryDeletion DeleteAllHistory(int32_t site, const std::vector<HistoryLine>& shown);

// Tells the open history windows, when it goes (also when an error unwinds), that `site`'s
// history, or with kEverySite any site's history or name, may have changed.
class HistoryChangeNotice {
 public:
  explicit HistoryChangeNotice(int32_t site) : site_(site) {}
  ~HistoryChangeNotice();
  HistoryChangeNotice(const HistoryChangeNotice&) = delete;
  HistoryChangeNotice& operator=(const HistoryChangeNotice&) = delete;

 private:
  int32_t site_;
};

}  // namespace tdw
