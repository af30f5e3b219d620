/*
 * Opens popup windows as records arrive but parks the last allowed one, so that Finish can open it
 * with the count gathered since.
 */
#include "client/popup_cap.h"

#include <utility>

#include "core/globals.h"
#include "core/platform.h"

namespace tdw {

void PopupCap::Show(const PopupInfo& record, int32_t site, int32_t passed) {
  if (!HasRoom()) {
    more_ += 1 + passed;
    return;
  }
  ++opened_;
  // With a limit of 3, the first two open here and the third waits; with 1, the first already
  // waits.
  if (opened_ < kPopupLimit) {
    CurrentPlatform().ShowPopup(record, site, passed);
  } else {
    last_ = Waiting{record, SiteTable.at(static_cast<size_t>(site)).address, passed};
  }
}

void PopupCap::Finish() {
  if (!last_) return;
  const Waiting waiting = std::move(*last_);
  last_.reset();
  if (const std::optional<int32_t> site = SiteWithAddress(waiting.siteAddress)) {
    CurrentPlatform().ShowPopup(waiting.record, *site, waiting.passed + more_);
  }
}

}  // namespace tdw
