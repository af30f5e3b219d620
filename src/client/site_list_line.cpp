/*
 * Builds the fixed-width text of a site's line, finds the date it shows, and hands lines and
 * status marks to the platform. One SiteListLine overload lays out the text; the other takes a
 * site's row and cuts the date from a full timestamp first. RefreshSiteLine is a batch of one, so
 * single and grouped refreshes take the same path: Add formats at once from SiteTable, Flush
 * delivers.
 */
#include "client/site_list_line.h"

#include "core/globals.h"
#include "core/text.h"
#include "core/utf8.h"
#include "storage/message_store.h"

namespace tdw {

namespace {

constexpr int16_t kNameBytes = 20;
constexpr int16_t kAddressBytes = 16;
constexpr size_t kDateCharacters = 10;
constexpr const char* kNoDate = "          ";

std::string PolledMark(bool excluded) { return excluded ? "×" : "○"; }

}  // namespace

std::string SiteListLine(const std::string& name, const std::string& address,
                         const std::string& date, bool excluded) {
  // Name and address are fitted to their widths, the date is not: a date of any other length than
  // ten characters shifts the mark out of its column.
  return FitToBytes(name, kNameBytes) + " " + FitToBytes(address, kAddressBytes) + " " +
         (date.empty() ? std::string(kNoDate) : date) + " " + PolledMark(excluded);
}

std::string SiteListLine(const SiteEntry& site, std::string_view updateDateTime) {
  return SiteListLine(site.name, site.address,
                      std::string(Utf8Left(updateDateTime, kDateCharacters)), site.excluded);
}

std::string LastPostingDate(int32_t site) { return LastPostingDate(site, ReadSiteStatus()); }

std::string LastPostingDate(int32_t site, const SiteStatusTable& statuses) {
  const std::optional<NumberedMessage> newest = NewestMessage(site, MessageKinds::kPostingsOnly);
  if (!newest) return "";
  if (!newest->record.UpdateDateTime.empty()) return newest->record.UpdateDateTime;
  // The status table is keyed by address, so the row number is first turned into the site's
  // address.
  const SiteStatus status = StatusIn(statuses, SiteTable.at(static_cast<size_t>(site)).address);
  return LastPostingDate(newest->record.UpdateDateTime, status.lastPosting);
}

std::string LastPostingDate(const std::string& updateDateTime, int64_t lastPosting) {
  if (!updateDateTime.empty()) return updateDateTime;
  return lastPosting == 0 ? "" : LocalTimeText(lastPosting);
}

void RefreshSiteStatus(int32_t site, const SiteStatus& status, int64_t intervalSeconds) {
  // BackedOff is asked first, so its mark wins when both conditions hold.
  const SiteMark mark = status.BackedOff() ? SiteMark::kBackedOff
                        : status.Failing() ? SiteMark::kFailing
                                           : SiteMark::kNone;
  CurrentPlatform().ShowSiteStatus(site, mark, StatusDescription(status, intervalSeconds));
}

void RefreshSiteLine(int32_t site, std::string_view updateDateTime) {
  SiteLineBatch line;
  line.Add(site, updateDateTime);
  line.Flush();
}

void SiteLineBatch::Add(int32_t site, std::string_view updateDateTime) {
  lines_.push_back({site, SiteListLine(SiteTable.at(static_cast<size_t>(site)), updateDateTime)});
}

void SiteLineBatch::Flush() {
  // An empty batch makes no platform call; the clear below lets the same batch be filled again.
  if (lines_.empty()) return;
  CurrentPlatform().ReplaceSiteLines(lines_);
  lines_.clear();
}

}  // namespace tdw
