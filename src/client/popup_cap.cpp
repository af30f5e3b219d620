/*
 * Rations a run's popup windows: Show opens them while room remains, holds back the one that fills
 * it and collects the digests of later postings. Finish opens the held window with those digests.
 * Waiting records keep the site's address, since its number can change.
 */
#include "client/popup_cap.h"

#include <algorithm>
#include <utility>

#include "client/arrivals.h"
#include "core/globals.h"
#include "core/platform.h"

namespace tdw {

PopupCap::PopupCap()
    : room_(kPopupLimit - std::min(kPopupLimit, CurrentPlatform().OpenAnnouncementCount())) {}

void PopupCap::Show(const PopupInfo& record, int32_t site, const std::vector<uint64_t>& passed) {
  if (!HasRoom()) {
    if (record.Kind != PostingKind::kNotice) {
      if (room_ == 0 && !firstUnshown_) {
        // The passed list stays empty because more_ takes those digests below; Finish would
        // otherwise join them in twice.
        firstUnshown_ = Waiting{record, SiteTable.at(static_cast<size_t>(site)).address, {}};
      }
      more_.push_back(ArrivalDigestOf(record));
    }
    more_.insert(more_.end(), passed.begin(), passed.end());
    return;
  }
  ++opened_;
  // With room_ at 3, two records open here and the third waits in last_.
  if (opened_ < room_) {
    CurrentPlatform().ShowPopup(record, site, passed);
  } else {
    last_ = Waiting{record, SiteTable.at(static_cast<size_t>(site)).address, passed};
  }
}

void PopupCap::Finish() {
  if (!last_) {
    if (more_.empty() || CurrentPlatform().TellOfMoreArrivals(more_) || !firstUnshown_) return;
    // The windows that took the room are gone: the run's first posting takes the room they left.
    last_ = std::move(firstUnshown_);
    // Show put this digest into more_ too; left there, the window would count its own posting
    // among the later ones.
    const uint64_t own = ArrivalDigestOf(last_->record);
    std::erase(more_, own);
  }
  Waiting waiting = std::move(*last_);
  last_.reset();
  waiting.passed.insert(waiting.passed.end(), more_.begin(), more_.end());
  if (const std::optional<int32_t> site = SiteWithAddress(waiting.siteAddress)) {
    CurrentPlatform().ShowPopup(waiting.record, *site, waiting.passed);
  }
}

}  // namespace tdw
