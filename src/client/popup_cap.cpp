#include "client/popup_cap.h"

#include "core/platform.h"

namespace tdw {

void PopupCap::Show(const PopupInfo& record, int32_t site, int32_t passed) {
  if (!HasRoom()) {
    more_ += 1 + passed;
    return;
  }
  ++opened_;
  if (opened_ < kPopupLimit) {
    CurrentPlatform().ShowPopup(record, site, passed);
  } else {
    last_ = Waiting{record, site, passed};
  }
}

void PopupCap::Finish() {
  if (!last_) return;
  CurrentPlatform().ShowPopup(last_->record, last_->site, last_->passed + more_);
  last_.reset();
}

}  // namespace tdw
