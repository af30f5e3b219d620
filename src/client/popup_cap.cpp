#include "client/popup_cap.h"

#include "core/platform.h"

namespace tdw {

void PopupCap::Show(const PopupInfo& record, int32_t site) {
  if (!HasRoom()) {
    ++more_;
    return;
  }
  ++opened_;
  if (opened_ < kPopupLimit) {
    CurrentPlatform().ShowPopup(record, site, 0);
  } else {
    last_ = Waiting{record, site};
  }
}

void PopupCap::Finish() {
  if (!last_) return;
  CurrentPlatform().ShowPopup(last_->record, last_->site, more_);
  last_.reset();
}

}  // namespace tdw
