/*
 * Lists a site's history for display and deletes chosen lines from it. The lines handed out carry
 * record numbers, which shift when a record is deleted, and digests, which stay with the posting.
 * Later calls therefore check what the caller saw against the store before they trust a number.
 * Both ways of deleting end in DeleteRecords, which brings the unread state, the site's entry and
 * its line in the list into step.
 */
#include "client/history_commands.h"

#include <algorithm>
#include <numeric>

#include "client/announced_postings.h"
#include "client/arrivals.h"
#include "client/notice_texts.h"
#include "client/site_list_line.h"
#include "core/globals.h"
#include "core/platform.h"
#include "core/text.h"
#include "storage/message_store.h"
#include "storage/site_store.h"

namespace tdw {

namespace {

// Gives a reference into the shared table, so changes through it last. A negative number turns
// into a huge index, and at() throws for it.
SiteEntry& Site(int32_t site) { return SiteTable.at(static_cast<size_t>(site)); }

// Deletes the records with these numbers, the highest first, so that each deletion (which moves
// the records after it one number down) leaves the numbers still to be deleted where they were.
// The postings leave the unread state with them (`digests`), and stay announced.
void DeleteRecords(int32_t site, std::vector<int32_t> numbers,
                   const std::vector<uint64_t>& digests) {
  // Declared first and so destroyed last: the platform hears of the change after the steps below,
  // and also when one of them throws.
  const HistoryChangeNotice notice(site);
  AnnouncedPostings::StartRecordOf(site);
  std::sort(numbers.rbegin(), numbers.rend());
  // A number given twice would delete a second posting: once record 5 is gone, the old record 6 is
  // number 5.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  for (const int32_t n : numbers) DeleteMessage(n, site);
  DropArrivals(site, digests);
  Site(site).lastModified.clear();
  WriteSite(Site(site), site);
  RefreshSiteLine(site, LastPostingDate(site));
}

}  // namespace

std::string HistoryHeaderLine(const PopupInfo& record) {
  return record.UpdateDateTime + "   " + ShownRecord(record).Subject;
}

std::vector<HistoryLine> ReadHistoryLines(int32_t site) {
  std::vector<HistoryLine> lines;
  // Each step asks for the newest record below the last number, so the lines come newest first and
  // gaps between numbers do no harm.
  for (std::optional<NumberedMessage> m = NewestMessage(site, MessageKinds::kAny); m;
       m = NewestMessageBelow(site, m->number, MessageKinds::kAny)) {
    lines.push_back({m->number, HistoryHeaderLine(m->record), m->record.UpdateDateTime,
                     ShownRecord(m->record).Subject, PostingDigest(m->record)});
  }
  return lines;
}

std::vector<std::string> HistoryHeaderLines(int32_t site) {
  std::vector<std::string> headers;
  for (const HistoryLine& line : ReadHistoryLines(site)) headers.push_back(line.header);
  return headers;
}

// If an earlier record was deleted since the line was read, its number may now name another
// posting; the digest then differs and nothing is returned.
std::optional<PopupInfo> ReadHistoryRecord(int32_t site, const HistoryLine& line) {
  PopupInfo record;
  if (ReadMessage(record, line.number, site) != 0 || PostingDigest(record) != line.digest) {
    return std::nullopt;
  }
  return record;
}

HistoryDeletion DeleteHistoryLines(int32_t site, const std::vector<HistoryLine>& shown,
                                   const std::vector<size_t>& chosen) {
  // The whole list is compared, not just the chosen lines, because a change elsewhere can move
  // their numbers. On a mismatch nothing is deleted.
  if (ReadHistoryLines(site) != shown) return HistoryDeletion::kStoreChanged;
  std::vector<int32_t> numbers;
  std::vector<uint64_t> digests;
  numbers.reserve(chosen.size());
  for (const size_t line : chosen) {
    // An index outside the list throws here, before the first deletion.
    numbers.push_back(shown.at(line).number);
    digests.push_back(shown.at(line).digest);
  }
  DeleteRecords(site, numbers, digests);
  return HistoryDeletion::kDeleted;
}

HistoryDeletion DeleteAllHistory(int32_t site, const std::vector<HistoryLine>& shown) {
  // Chooses the indexes 0 to size - 1, so three lines give 0, 1, 2. Going through the same
  // comparison, it refuses when a posting has arrived since the list was shown.
  std::vector<size_t> every(shown.size());
  std::iota(every.begin(), every.end(), size_t{0});
  return DeleteHistoryLines(site, shown, every);
}

HistoryChangeNotice::~HistoryChangeNotice() { CurrentPlatform().HistoryChanged(site_); }

}  // namespace tdw
