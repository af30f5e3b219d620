// The popup windows of one reception run: at most a screenful (the build setting
// TDW_POPUP_LIMIT), however many postings arrive. Whatever comes after the screenful is stored as
// always but gets no window; the last window that opens tells how many more arrived, and its 履歴
// button is one click from them. One object serves one run, on the user-interface thread.
#pragma once

#include <cstdint>
#include <optional>

#include "core/build_settings.h"
#include "core/records.h"

namespace tdw {

inline constexpr int32_t kPopupLimit = TDW_POPUP_LIMIT;
static_assert(kPopupLimit >= 1);

class PopupCap {
 public:
  // True while the run can still open a window: the arrival sound belongs only to a record that
  // gets one.
  bool HasRoom() const { return opened_ < kPopupLimit; }

  // Opens the popup window of a record of site number `site`, or counts the record when the run
  // has had its screenful. The last window of the screenful waits for Finish, which knows what
  // came after it.
  void Show(const PopupInfo& record, int32_t site);

  // Opens the window that waited, with the number of records that came after it. Call it once,
  // when the run has announced everything.
  void Finish();

  // True when some window was (or, at Finish, will be) opened.
  bool AnyShown() const { return opened_ > 0; }

 private:
  struct Waiting {
    PopupInfo record;
    int32_t site = 0;
  };

  int32_t opened_ = 0;
  int32_t more_ = 0;
  std::optional<Waiting> last_;
};

}  // namespace tdw
