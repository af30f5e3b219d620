#include "client/reception.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "client/alert_rule.h"
#include "client/announced_postings.h"
#include "client/arrivals.h"
#include "client/history_damage.h"
#include "client/notice_texts.h"
#include "client/poll_clock.h"
#include "client/popup_cap.h"
#include "client/site_keys.h"
#include "client/site_list_line.h"
#include "client/site_rename.h"
#include "client/site_settings.h"
#include "client/site_status.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/ui_text.h"
#include "net/web_address.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"

namespace tdw {

namespace {

SiteEntry& Site(int32_t site) { return SiteTable.at(static_cast<size_t>(site)); }

// What a new record is compared with, and the record number it is written at.
struct Latest {
  std::optional<PopupInfo> posting;
  int32_t writeNumber = 0;
};

// The stored posting with the highest number, passing over notices and unreadable entries. A new
// record takes the place of the first notice or deleted entry after it. A site with no entries at
// all compares with an empty record.
Latest FindLatest(int32_t site) {
  const int32_t count = EntryCount(MessageFilesOf(site).header);
  if (count == 0) return {PopupInfo{}, 0};
  const std::optional<NumberedMessage> newest =
      NewestMessageBelow(site, count, MessageKinds::kPostingsOnly);
  if (!newest) return {std::nullopt, 0};
  return {newest->record, newest->number + 1};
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
void FollowAnnouncedAddress(int32_t site, const std::string& announced) {
  SiteEntry& entry = Site(site);
  PopupInfo notice;
  notice.Kind = PostingKind::kNotice;
  notice.Body = entry.address + " -> " + "\r\n" + announced;
  notice.UpdateDateTime = NowText();
  // A site subscribed over HTTPS stays HTTPS: a plain http address it announces is only news.
  const bool downgrade =
      StartsWithNoCase(entry.address, "https://") && !StartsWithNoCase(announced, "https://");
  if (entry.urlFollow && !downgrade) {
    notice.Subject = kAddressChangedSubject.source;
    // What the program keeps of the site goes with it before the site store has its new address.
    CarrySiteKeys(entry.address, announced);
    entry.address = announced;
  } else {
    notice.Subject = kAddressAnnouncedSubject.source;
    notice.Body +=
        std::string("\r\n") + (downgrade ? kAddressKeptSecureLine : kAddressKeptLine).source;
  }
  // Right behind the live records, so a deleted entry waiting at the end is reused.
  WriteMessage(notice, LiveRecordCount(site), site);
}

// Popup information and plugin postings: the newness rule against the latest posting, then the
// rule that a posting is announced once.
bool IsNewPosting(const PopupInfo& record, const PopupInfo& stored, const Latest& latest,
                  AnnouncedPostings& announced) {
  if (latest.posting && IsOldOrDuplicate(*latest.posting, stored)) return false;
  if (record.Kind == PostingKind::kNotice) return true;
  // The history cannot hold it, but it may have held it: the user deletes the newest postings.
  if (latest.posting && DatedLaterThanTheHistory(*latest.posting, stored)) {
    return !announced.WasAnnounced(stored);
  }
  return !announced.Holds(stored);
}

// What a site's records of one row are compared with: the postings its history holds, and its
// latest posting, which only a record written changes and which is looked for again after one.
// The newest posting's date is known from the first look on and kept as records are written, so
// that the site's line shows it without reading the posting back.
struct RowHistory {
  RowHistory(int32_t site, PostingSameness sameness) : announced(site, sameness) {}

  void Found(const Latest& found) {
    latest = found;
    // A latest posting is found when there is one to write after.
    if (found.writeNumber > 0) newestPostingDate = found.posting->UpdateDateTime;
  }
  // A record written is always the history's newest posting, or a notice.
  void Written(const PopupInfo& stored) {
    latest.reset();
    written = true;
    if (stored.Kind == PostingKind::kNotice) return;
    newestPostingDate = stored.UpdateDateTime;
    postingWritten = true;
  }
  // The date the site's line shows (LastPostingDate): a posting of this row arrived at
  // `arrivedAt`, the site's posting before this run at `lastPosting`.
  std::string LineDate(int64_t arrivedAt, int64_t lastPosting) const {
    if (!newestPostingDate) return "";
    return LastPostingDate(*newestPostingDate, postingWritten ? arrivedAt : lastPosting);
  }

  AnnouncedPostings announced;
  std::optional<Latest> latest;
  std::optional<std::string> newestPostingDate;  // none: the history holds no posting
  bool written = false;                          // a record of the row was stored
  bool postingWritten = false;                   // a posting of the row was stored
};

// Whether the record is new; `stored` is the record as the store would give it back
// (StoredMessage). A feed's item is new when the history holds none of its identity, whatever its
// date says: feeds reorder, edit and repeat their items, many give no dates, and an item published
// late is dated before ones already stored.
bool IsNew(int32_t site, const PopupInfo& record, const PopupInfo& stored, RowHistory& history,
           bool feedItem) {
  if (!history.latest) history.Found(FindLatest(site));
  return feedItem ? !history.announced.Holds(stored)
                  : IsNewPosting(record, stored, *history.latest, history.announced);
}

// Stores a record IsNew judged new, with what it says of its site.
// A feed's title names the site only while the user never named it; popup information names its
// site whatever the user typed.
void StoreNew(int32_t site, const PopupInfo& record, const PopupInfo& stored, RowHistory& history,
              bool feedItem, bool nameByUser = false) {
  const bool posting = record.Kind != PostingKind::kNotice;
  const int32_t writeNumber = history.latest->writeNumber;
  if (posting) {
    NoteArrival(site, stored);
    OnFailure([&] { WriteMessage(record, writeNumber, site); },
              [&] { ForgetArrival(site, PostingDigest(stored)); });
  } else {
    WriteMessage(record, writeNumber, site);
  }
  history.Written(stored);
  if (posting) history.announced.Add(stored);

  const std::optional<HistoryMove> renamed =
      feedItem && nameByUser ? std::nullopt : RenameToAnnounced(site, record.SiteName);
  if (!record.UpdateURL.empty() && !SameWebAddress(record.UpdateURL, Site(site).address)) {
    FollowAnnouncedAddress(site, StorableAddress(NormalizeSiteURL(record.UpdateURL)));
  }
  WriteSite(EntryToStore(site), site);
  if (renamed) DeleteRenamedFiles(*renamed);
}

using Run = Reception::Announcing;

// The records of one row, results[first, end), newest first, as the check made them.
struct RowRecords {
  const ResultList& results;
  int32_t first = 0;
  int32_t end = 0;
  bool feed = false;        // a feed's items, each with its identity
  int64_t arrivedAt = 0;    // when they arrived: when the run asked the row (client/poll_clock.h)
  int64_t lastPosting = 0;  // when the site's last posting arrived before this run; 0: never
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

// What the site's settings and its fetch status say about announcing the row's records.
struct RowAnnouncing {
  SiteSettings settings;
  AlertMatcher alert;
  bool noticeAgain = false;  // the row's status notice tells of the failure already announced
};

// The site's sound for its first window of a run (or a notice's): the options', its own or none.
void PlaySiteSound(const SiteSettings& settings) {
  switch (settings.sound) {
    case SiteSound::kGlobal: PlayArrivalSound(); return;
    case SiteSound::kOwnFile: PlaySoundFile(settings.soundFile); return;
    case SiteSound::kNone: return;
  }
}

RowReception ReceiveRecords(Run& run, int32_t site, const RowRecords& row, RowAnnouncing& rules,
                            RowHistory& history) {
  const std::vector<PopupInfo> stored = StoredRecords(row);
  const Windows windows = WindowsOf(row, stored, history.announced);
  const SiteAnnounce announce = rules.settings.announce;
  std::vector<uint64_t> passed;  // the postings stored without a window, for the newest window
  RowReception received;
  for (int32_t k = row.end - 1; k >= row.first; --k) {
    const PopupInfo& record = row.results.at(static_cast<size_t>(k));
    const PopupInfo& storedRecord = stored.at(static_cast<size_t>(k - row.first));
    if (!IsNew(site, record, storedRecord, history, row.feed)) continue;
    const bool notice = record.Kind == PostingKind::kNotice;
    // The rule is asked of new postings only: an old one is neither announced nor stored again.
    const bool announced = notice || rules.alert.Announces(record);
    // A posting the alert rule holds back is dropped when the user wants it so.
    if (!announced && !rules.alert.StoresHeldBack()) continue;
    StoreNew(site, record, storedRecord, history, row.feed, rules.settings.nameByUser);
    if (notice) {
      if (announce == SiteAnnounce::kMuted || rules.noticeAgain) continue;
      if (run.held) {
        ++Held.notices;
        continue;
      }
      if (run.popups.HasRoom()) PlaySiteSound(rules.settings);
      run.popups.Show(record, site);
      received.noticeShown = true;
      continue;
    }
    ++received.postings;
    if (!announced || announce != SiteAnnounce::kPopup) {
      ++(announced ? received.keptQuiet : received.heldBack);
      ++run.postingsKeptQuiet;
      continue;
    }
    if (run.origin == RunOrigin::kUser || Options.popupDialog) {
      if (run.held) {
        Held.postings.push_back(PostingDigest(storedRecord));
        continue;
      }
      if (k >= windows.withoutWindow) {
        passed.push_back(PostingDigest(storedRecord));
        continue;
      }
      if (!run.postingSounded && run.popups.HasRoom()) PlaySiteSound(rules.settings);
      run.postingSounded = true;
      run.popups.Show(record, site, k == windows.newest ? passed : std::vector<uint64_t>{});
      ++received.windows;
    } else {
      // A timer's run without windows: should a user's request join it, the user is told of them.
      ++run.postingsKeptQuiet;
    }
  }
  history.announced.Bound(stored);
  return received;
}

// Stores the row's new records and announces them. The site's line is made once, after the row's
// last record: what was stored stays stored when a later record of the row fails, and the line
// shows it.
RowReception ReceiveRow(Run& run, int32_t site, const RowRecords& row, RowAnnouncing& rules) {
  RowHistory history(site, row.feed ? PostingSameness::kIdentity : PostingSameness::kContent);
  const auto addLine = [&] {
    if (history.written) run.lines.Add(site, history.LineDate(row.arrivedAt, row.lastPosting));
  };
  try {
    RowReception received = ReceiveRecords(run, site, row, rules, history);
    addLine();
    return received;
  } catch (...) {
    addLine();
    throw;
  }
}

}  // namespace

bool StorePosting(int32_t site, const PopupInfo& record) {
  RowHistory history(site, PostingSameness::kContent);
  const PopupInfo stored = StoredMessage(record);
  const bool isNew = IsNew(site, record, stored, history, false);
  if (isNew) StoreNew(site, record, stored, history, false);
  history.announced.Bound({stored});
  if (!isNew) return false;
  RefreshSiteLine(site, LastPostingDate(site));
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
  if (origin != RunOrigin::kUser || outcome.shown || !outcome.failedRows.empty()) return;
  if (outcome.postingsKeptQuiet > 0) {
    // Postings arrived, for sites that keep them in their histories without a window.
    ShowMessage(Tr(TDW_TEXT("Reception", "新着 %1 件を履歴に保存しました。"),
                   {std::to_string(outcome.postingsKeptQuiet)}),
                MessageStyle::kInformation);
    return;
  }
  ShowMessage(Tr(kNothingNewText), MessageStyle::kInformation);
}

void Reception::Open() {
  session_.emplace();
  run_.settings = ReadSiteSettings();
  run_.statuses = ReadSiteStatus();
  outcome_.rows.assign(list_.size(), {});
  stage_ = Stage::kRows;
}

StepResult Reception::Step() {
  switch (stage_) {
    case Stage::kStart:
      Open();
      return results_ != nullptr && !list_.empty() ? StepResult::kNext : EndRows();
    case Stage::kRows:
      if (results_ != nullptr && nextRow_ < list_.size()) {
        Receive(nextRow_++, *results_);
        if (nextRow_ < list_.size()) return StepResult::kNext;
      }
      return EndRows();
    case Stage::kDroppingNames:
      // A few hundred sites' files a step.
      return DropRenamedNames(500) ? StepResult::kNext : EndSession();
    case Stage::kSyncing: return EndOnceSynced();
  }
  return StepResult::kDone;
}

// One row a step, so that the user-interface thread is never held longer than one row's work (its
// site's records, a few milliseconds even for a first poll), and a turn never falls inside a row,
// where a site's records would be half taken in. A command run in the turn before it may remove,
// rename or add sites (each row finds its site by address), delete history records or edit a site:
// its store operations go through this run's session like reception's own.
void Reception::Receive(size_t row, const ResultList& results) {
  if (stage_ == Stage::kStart) Open();
  const CheckEntry& entry = list_[row];
  // A site removed in a turn, or given another address there, has nothing to take in.
  const std::optional<int32_t> site = SiteWithAddress(entry.address);
  if (!site) return;
  try {
    const SiteStatus status = StatusIn(run_.statuses, entry.address);
    RowAnnouncing rules{SettingsIn(run_.settings, entry.address),
                        AlertMatcher(SettingsIn(run_.settings, entry.address).alert),
                        SameFailureAgain(status, entry)};
    // The run's fetch status records its new postings as arriving when the row was asked.
    const int64_t arrivedAt = entry.askedAt != 0 ? entry.askedAt : PollClockNow();
    outcome_.rows[row] =
        ReceiveRow(run_, *site,
                   {results, entry.firstResult, entry.firstResult + entry.resultCount, entry.feed,
                    arrivedAt, status.lastPosting},
                   rules);
    outcome_.rows[row].address = SiteTable.at(static_cast<size_t>(*site)).address;
  } catch (const std::exception& failure) {
    // One site's failure is its own: the records it did not take in come again with its next
    // check, and the other sites go on.
    rowFailures_[row] = HistoryFailureText(*site, failure);
    outcome_.failedRows.insert(row);
  }
  // The row's line goes to the desktop before the turn that follows, which draws it.
  run_.lines.Flush();
}

StepResult Reception::EndRows() {
  try {
    FinishRenames();
  } catch (const std::exception& failure) {
    // The sites keep their new names and their histories, which the next run's end stores.
    renameFailure_ = ErrorMessageText(failure);
  }
  stage_ = Stage::kDroppingNames;
  return StepResult::kNext;
}

StepResult Reception::EndSession() {
  std::string failures;
  for (const auto& [row, text] : rowFailures_) {
    if (!failures.empty()) failures += "\r\n";
    failures += text;
  }
  if (!renameFailure_.empty()) {
    if (!failures.empty()) failures += "\r\n";
    failures += renameFailure_;
  }
  run_.popups.Finish();
  outcome_.shown = run_.popups.AnyShown();
  outcome_.postingsKeptQuiet = run_.postingsKeptQuiet;
  if (!failures.empty()) ShowMessage(failures, MessageStyle::kStop);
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
