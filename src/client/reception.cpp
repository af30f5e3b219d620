#include "client/reception.h"

#include <algorithm>
#include <optional>
#include <string>

#include "client/site_list_line.h"
#include "client/site_rename.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "core/text.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"

namespace tdw {

namespace {

constexpr const char* kAddressChangedSubject = "ＵＲＬが更新されました";
constexpr const char* kAddressAnnouncedSubject = "ＵＲＬの変更が通知されました";
constexpr const char* kAddressKeptLine =
    "このサイトはＵＲＬを自動的に更新しない設定のため、ＵＲＬは変更していません。";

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

// A text as the message store gives it back: a character with no code page 932 form (the
// replacement of an undecodable byte, a plugin's accented letter) comes back as "?".
std::string AsStored(const std::string& text) { return Cp932Decode(Cp932Encode(text)); }

// Texts compare code by code: UTF-8 byte order is code point order. The record is compared as it
// would be stored, or a posting holding such a character would be new again at every check.
bool IsOldOrDuplicate(const PopupInfo& latest, const PopupInfo& record) {
  const std::string dateTime = AsStored(record.UpdateDateTime);
  if (!latest.UpdateDateTime.empty() && latest.UpdateDateTime > dateTime) return true;
  return latest.Subject == AsStored(record.Subject) && latest.UpdateDateTime == dateTime;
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
  notice.Kind = kKindNotice;
  notice.Body = entry.address + " -> " + "\r\n" + announced;
  notice.UpdateDateTime = NowText();
  if (entry.urlFollow != 0) {
    notice.Subject = kAddressChangedSubject;
    entry.address = announced;
  } else {
    notice.Subject = kAddressAnnouncedSubject;
    notice.Body += std::string("\r\n") + kAddressKeptLine;
  }
  // Right behind the live records, so a deleted entry waiting at the end is reused.
  WriteMessage(notice, LiveRecordCount(site), site);
}

}  // namespace

bool StorePosting(int32_t site, const PopupInfo& record) {
  const Latest latest = FindLatest(site);
  if (latest.posting && IsOldOrDuplicate(*latest.posting, record)) return false;
  WriteMessage(record, latest.writeNumber, site);

  const std::optional<MessageFiles> oldFiles = RenameToAnnounced(site, record.SiteName);
  if (!record.UpdateURL.empty() && record.UpdateURL != Site(site).address) {
    FollowAnnouncedAddress(site, record.UpdateURL);
  }
  WriteSite(Site(site), site);
  RefreshSiteLine(site, record.UpdateDateTime);
  if (oldFiles) DeleteRenamedFiles(*oldFiles);
  return true;
}

bool ReceiveResults(const CheckList& list, const ResultList& results, int16_t automatic) {
  // The check's network waits let other commands run; a failure text one of them left behind
  // names nothing reception does.
  ErrorContext.clear();
  bool shown = false;
  bool announced = false;
  for (size_t row = 0; row + 1 < list.size(); ++row) {
    const auto found = std::find_if(SiteTable.begin(), SiteTable.end(), [&](const SiteEntry& e) {
      return e.address == list[row].address;
    });
    if (found == SiteTable.end()) continue;
    const auto site = static_cast<int32_t>(found - SiteTable.begin());
    for (int32_t k = list[row + 1].firstResult - 1; k >= list[row].firstResult; --k) {
      const PopupInfo& record = results.at(static_cast<size_t>(k));
      if (record.Kind == kKindNotice) {
        if (!StorePosting(site, record)) continue;
        PlayArrivalSound();
        CurrentPlatform().ShowPopup(record, site);
        shown = true;
        continue;
      }
      if (!StorePosting(site, record)) continue;
      RefreshSiteLine(site, LastUpdateDate(site));
      if (automatic == 0 || Options.popupDialog == 1) {
        if (!announced) PlayArrivalSound();
        CurrentPlatform().ShowPopup(record, site);
        shown = true;
      }
      announced = true;
    }
  }
  return shown;
}

void ProcessResults(const CheckList& list, const ResultList& results, int16_t automatic) {
  const bool shown = ReceiveResults(list, results, automatic);
  if (automatic == 0 && !shown) ShowMessage(kNothingNewText, kStyleInformation);
}

}  // namespace tdw
