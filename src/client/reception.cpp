#include "client/reception.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "client/announced_postings.h"
#include "client/history_damage.h"
#include "client/notice_texts.h"
#include "client/popup_cap.h"
#include "client/site_list_line.h"
#include "client/site_rename.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "core/text.h"
#include "net/web_address.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"

namespace tdw {

namespace {

SiteEntry& Site(int32_t site) { return SiteTable.at(static_cast<size_t>(site)); }

// The readable record of a history with the highest number, of any kind: what the site's list
// line shows the date of.
struct NewestRecord {
  int32_t number = 0;
  std::string updateDateTime;
};

// What a new record is compared with, and the record number it is written at.
struct Latest {
  std::optional<PopupInfo> posting;
  int32_t writeNumber = 0;
  std::optional<NewestRecord> newest;
};

// The stored posting with the highest number, passing over notices and unreadable entries. A new
// record takes the place of the first notice or deleted entry after it. A site with no entries at
// all compares with an empty record. The records read on the way give the newest record of any
// kind as well.
Latest FindLatest(int32_t site) {
  const int32_t count = EntryCount(MessageFilesOf(site).header);
  if (count == 0) return {PopupInfo{}, 0, std::nullopt};
  const std::optional<NumberedMessage> newest = NewestMessageBelow(site, count, MessageKinds::kAny);
  if (!newest) return {std::nullopt, 0, std::nullopt};
  Latest latest{std::nullopt, 0, NewestRecord{newest->number, newest->record.UpdateDateTime}};
  const std::optional<NumberedMessage> posting =
      newest->record.Kind == PostingKind::kNotice
          ? NewestMessageBelow(site, newest->number, MessageKinds::kPostingsOnly)
          : newest;
  if (posting) {
    latest.posting = posting->record;
    latest.writeNumber = posting->number + 1;
  }
  return latest;
}

// Texts compare code by code: UTF-8 byte order is code point order. `stored` is the new record as
// the store would give it back (StoredMessage), as `latest` was: compared as fetched, a posting
// that the store keeps otherwise (a NUL dropped, a "?" for a character without a code page 932
// form, a space a block boundary put in) would be new again at every check.
bool IsOldOrDuplicate(const PopupInfo& latest, const PopupInfo& stored) {
  if (!latest.UpdateDateTime.empty() && latest.UpdateDateTime > stored.UpdateDateTime) return true;
  return latest.Subject == stored.Subject && latest.UpdateDateTime == stored.UpdateDateTime;
}

// The newness rule stores a posting only when the latest has no date or is dated no later than
// it, so no posting of a history is dated later than a dated latest posting: a posting that is
// cannot be in the history, which need not be read for it. A history made otherwise (by hand)
// repeats such a posting once at most, as the repeat becomes the latest posting.
bool DatedLaterThanTheHistory(const PopupInfo& latest, const PopupInfo& stored) {
  return !latest.UpdateDateTime.empty() && stored.UpdateDateTime > latest.UpdateDateTime;
}

// Live means not marked deleted: an empty entry (no block) is live although no read returns it.
int32_t LiveRecordCount(int32_t site) {
  const std::string header = MessageFilesOf(site).header;
  const int32_t count = EntryCount(header);
  int32_t live = 0;
  for (int32_t n = 0; n < count; ++n) {
    if (ReadIndexEntry(header, n).deleted == kEntryLive) ++live;
  }
  return live;
}

// The notice of an announced address. A site that follows takes the new address; one whose
// URL-follow flag is clear keeps its address, and its history tells the user what was announced.
// Returns the notice, and its record number in `number`.
PopupInfo FollowAnnouncedAddress(int32_t site, const std::string& announced, int32_t& number) {
  SiteEntry& entry = Site(site);
  PopupInfo notice;
  notice.Kind = PostingKind::kNotice;
  notice.Body = entry.address + " -> " + "\r\n" + announced;
  notice.UpdateDateTime = NowText();
  if (entry.urlFollow) {
    notice.Subject = kAddressChangedSubject.source;
    entry.address = announced;
  } else {
    notice.Subject = kAddressAnnouncedSubject.source;
    notice.Body += std::string("\r\n") + kAddressKeptLine.source;
  }
  // Right behind the live records, so a deleted entry waiting at the end is reused.
  number = LiveRecordCount(site);
  WriteMessage(notice, number, site);
  return notice;
}

// Popup information and plugin postings: the newness rule against the latest posting, then the
// rule that a posting is announced once.
bool IsNewPosting(const PopupInfo& record, const PopupInfo& stored, const Latest& latest,
                  AnnouncedPostings& announced) {
  if (latest.posting && IsOldOrDuplicate(*latest.posting, stored)) return false;
  const bool posting = record.Kind != PostingKind::kNotice;
  const bool unseen = latest.posting && DatedLaterThanTheHistory(*latest.posting, stored);
  return !posting || unseen || !announced.Holds(stored);
}

// What a site's records of one row are compared with: the postings its history holds, and its
// latest posting, which only a record written changes and which is looked for again after one.
// The history's newest record is known from the first look on and kept as records are written,
// so that the site's line shows its date without reading it back.
struct RowHistory {
  RowHistory(int32_t site, PostingSameness sameness) : announced(site, sameness) {}

  void Found(const Latest& found) {
    latest = found;
    newest = found.newest;
  }
  void Written(int32_t number, const std::string& updateDateTime) {
    latest.reset();
    if (!newest || number >= newest->number) newest = NewestRecord{number, updateDateTime};
    written = true;
  }
  // The date the site's line shows; "" when the history holds no readable record.
  std::string LineDate() const { return newest ? newest->updateDateTime : ""; }

  AnnouncedPostings announced;
  std::optional<Latest> latest;
  std::optional<NewestRecord> newest;
  bool written = false;  // a record of the row was stored
};

// Stores the record when it is new; `stored` is the record as the store would give it back
// (StoredMessage). A feed's item is new when the history holds none of its identity, whatever its
// date says: feeds reorder, edit and repeat their items, many give no dates, and an item published
// late is dated before ones already stored.
bool StoreIfNew(int32_t site, const PopupInfo& record, const PopupInfo& stored, RowHistory& history,
                bool feedItem) {
  AnnouncedPostings& announced = history.announced;
  if (!history.latest) history.Found(FindLatest(site));
  const Latest& latest = *history.latest;
  const bool isNew =
      feedItem ? !announced.Holds(stored) : IsNewPosting(record, stored, latest, announced);
  if (!isNew) return false;
  const bool posting = record.Kind != PostingKind::kNotice;
  const int32_t writeNumber = latest.writeNumber;
  WriteMessage(record, writeNumber, site);
  history.Written(writeNumber, stored.UpdateDateTime);
  if (posting) announced.Add(stored);

  const std::optional<HistoryMove> renamed = RenameToAnnounced(site, record.SiteName);
  if (!record.UpdateURL.empty() && !SameWebAddress(record.UpdateURL, Site(site).address)) {
    int32_t number = 0;
    const PopupInfo notice =
        FollowAnnouncedAddress(site, NormalizeSiteURL(record.UpdateURL), number);
    // Its date is NowText's, which has no character the store would keep otherwise.
    history.Written(number, notice.UpdateDateTime);
  }
  WriteSite(Site(site), site);
  if (renamed) DeleteRenamedFiles(*renamed);
  return true;
}

using Run = Reception::Announcing;

// The records of one row, results[first, end), newest first, as the check made them.
struct RowRecords {
  const ResultList& results;
  int32_t first = 0;
  int32_t end = 0;
  bool feed = false;  // a feed's items, each with its identity
};

// Which of a row's new postings get a window: all of a popup information row's; of a feed's new
// items its newest few, the newest of which tells of the older ones, which are only counted.
struct Windows {
  int32_t withoutWindow = 0;  // the result number from which on a new item gets no window
  int32_t newest = -1;        // the result number of the newest new item
};

// The row's records as the store would give them back (StoredMessage), in the row's order: made
// once, for the windows and for the storing alike.
std::vector<PopupInfo> StoredRecords(const RowRecords& row) {
  std::vector<PopupInfo> stored;
  stored.reserve(static_cast<size_t>(row.end - row.first));
  for (int32_t k = row.first; k < row.end; ++k) {
    stored.push_back(StoredMessage(row.results.at(static_cast<size_t>(k))));
  }
  return stored;
}

Windows WindowsOf(const RowRecords& row, const std::vector<PopupInfo>& stored,
                  AnnouncedPostings& announced) {
  Windows windows{row.end, -1};
  if (!row.feed) return windows;
  int32_t opened = 0;
  for (int32_t k = row.first; k < row.end && opened <= kFeedItemWindows; ++k) {
    if (announced.Holds(stored.at(static_cast<size_t>(k - row.first)))) continue;
    if (windows.newest < 0) windows.newest = k;
    if (++opened > kFeedItemWindows) windows.withoutWindow = k;
  }
  return windows;
}

void ReceiveRecords(Run& run, int32_t site, const RowRecords& row, RowHistory& history) {
  const std::vector<PopupInfo> stored = StoredRecords(row);
  const Windows windows = WindowsOf(row, stored, history.announced);
  int32_t passed = 0;
  for (int32_t k = row.end - 1; k >= row.first; --k) {
    const PopupInfo& record = row.results.at(static_cast<size_t>(k));
    if (!StoreIfNew(site, record, stored.at(static_cast<size_t>(k - row.first)), history,
                    row.feed)) {
      continue;
    }
    if (record.Kind == PostingKind::kNotice) {
      if (run.popups.HasRoom()) PlayArrivalSound();
      run.popups.Show(record, site);
      continue;
    }
    if (run.origin == RunOrigin::kUser || Options.popupDialog) {
      if (k >= windows.withoutWindow) {
        ++passed;
        continue;
      }
      if (!run.postingSounded && run.popups.HasRoom()) PlayArrivalSound();
      run.postingSounded = true;
      run.popups.Show(record, site, k == windows.newest ? passed : 0);
    }
  }
}

// The site's line is made once, after the row's last record: what was stored stays stored when
// a later record of the row fails, and the line shows it.
void ReceiveRow(Run& run, int32_t site, const RowRecords& row) {
  RowHistory history(site, row.feed ? PostingSameness::kIdentity : PostingSameness::kContent);
  try {
    ReceiveRecords(run, site, row, history);
  } catch (...) {
    if (history.written) run.lines.Add(site, history.LineDate());
    throw;
  }
  if (history.written) run.lines.Add(site, history.LineDate());
}

}  // namespace

bool StorePosting(int32_t site, const PopupInfo& record) {
  RowHistory history(site, PostingSameness::kContent);
  if (!StoreIfNew(site, record, StoredMessage(record), history, false)) return false;
  RefreshSiteLine(site, history.LineDate());
  return true;
}

ReceptionOutcome ReceiveResults(const CheckList& list, const ResultList& results,
                                RunOrigin origin) {
  Reception reception(list, results, origin);
  Drive(reception);
  return reception.Outcome();
}

ReceptionOutcome ProcessResults(const CheckList& list, const ResultList& results,
                                RunOrigin origin) {
  ReceptionOutcome outcome = ReceiveResults(list, results, origin);
  TellIfNothingIsNew(origin, outcome);
  return outcome;
}

void TellIfNothingIsNew(RunOrigin origin, const ReceptionOutcome& outcome) {
  if (origin == RunOrigin::kUser && !outcome.shown && outcome.failedRows.empty()) {
    ShowMessage(Tr(kNothingNewText), MessageStyle::kInformation);
  }
}

StepResult Reception::Step() {
  switch (stage_) {
    case Stage::kStart:
      session_.emplace();
      stage_ = Stage::kRows;
      return list_.empty() ? EndRows() : StepResult::kNext;
    case Stage::kRows:
      ReceiveNextRow();
      // The row's line goes to the desktop before the turn that follows, which draws it.
      run_.lines.Flush();
      return nextRow_ < list_.size() ? StepResult::kNext : EndRows();
    case Stage::kSyncing: return EndOnceSynced();
  }
  return StepResult::kDone;
}

// One row a step, so that the user-interface thread is never held longer than one row's work (its
// site's records, a few milliseconds even for a first poll), and a turn never falls inside a row,
// where a site's records would be half taken in. A command run in the turn before it may remove,
// rename or add sites (each row finds its site by address), delete history records or edit a site:
// its store operations go through this run's session like reception's own.
void Reception::ReceiveNextRow() {
  const size_t row = nextRow_++;
  const CheckEntry& entry = list_[row];
  // A site removed in a turn, or given another address there, has nothing to take in.
  const std::optional<int32_t> site = SiteWithAddress(entry.address);
  if (!site) return;
  try {
    ReceiveRow(run_, *site,
               {results_, entry.firstResult, entry.firstResult + entry.resultCount, entry.feed});
  } catch (const std::exception& failure) {
    // One site's failure is its own: the records it did not take in come again with its next
    // check, and the other sites go on.
    if (!failures_.empty()) failures_ += "\r\n";
    failures_ += HistoryFailureText(*site, failure);
    outcome_.failedRows.insert(row);
  }
}

StepResult Reception::EndRows() {
  run_.popups.Finish();
  outcome_.shown = run_.popups.AnyShown();
  if (!failures_.empty()) ShowMessage(failures_, MessageStyle::kStop);
  stage_ = Stage::kSyncing;
  session_->End([&platform = CurrentPlatform()] { platform.WakeUp(); });
  return EndOnceSynced();
}

StepResult Reception::EndOnceSynced() {
  if (!session_->Synced()) return StepResult::kWait;
  session_.reset();
  return StepResult::kDone;
}

}  // namespace tdw
