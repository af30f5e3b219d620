#include "client/popup_cap.h"

#include <utility>

#include "client/arrivals.h"
#include "core/globals.h"
#include "core/platform.h"

namespace tdw {

void PopupCap::Show(const PopupInfo& record, int32_t site, const std::vector<uint64_t>& passed) {
  if (!HasRoom()) {
    if (record.Kind != PostingKind::kNotice) more_.push_back(ArrivalDigestOf(record));
    more_.insert(more_.end(), passed.begin(), passed.end());
    return;
  }
  ++opened_;
  if (opened_ < kPopupLimit) {
    CurrentPlatform().ShowPopup(record, site, passed);
  } else {
    last_ = Waiting{record, SiteTable.at(static_cast<size_t>(site)).address, passed};
  }
}

void PopupCap::Finish() {
  if (!last_) return;
  Waiting waiting = std::move(*last_);
  last_.reset();
  waiting.passed.insert(waiting.passed.end(), more_.begin(), more_.end());
  if (const std::optional<int32_t> site = SiteWithAddress(waiting.siteAddress)) {
    CurrentPlatform().ShowPopup(waiting.record, *site, waiting.passed);
  }
}

}  // namespace tdw
