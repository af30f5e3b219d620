// The popup windows of one reception run: never more than a screenful (the build setting
// TDW_POPUP_LIMIT) open at once, counting those earlier runs left open, however many postings
// arrive, and for a feed's new items only its newest few (kFeedItemWindows). Whatever gets no
// window is stored as always: a feed's newest window tells how many more of its items arrived, the
// last window of the run how many postings came after it (or, when the screen holds a screenful
// already, the newest window open), and each opens the arrivals window on exactly those. Postings
// are named by their digests (ArrivalDigestOf); notices are no postings and arrive nowhere. One
// object serves one run, on the user-interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/build_settings.h"
#include "core/records.h"

namespace tdw {

inline constexpr int32_t kPopupLimit = TDW_POPUP_LIMIT;
static_assert(kPopupLimit >= 1);

// The windows one feed's new items open in a run, for its newest items: a feed that is new to the
// program, or that was not asked for a while, brings dozens at once, each stored all the same.
// Three tell what the feed is about without covering the screen.
inline constexpr int32_t kFeedItemWindows = 3;

class PopupCap {
 public:
  // The room is what the announcement windows open now leave of a screenful.
  PopupCap();

  // True while the run can still open a window: the arrival sound belongs only to a record that
  // gets one.
  bool HasRoom() const { return opened_ < room_; }

  // Opens the popup window of a record of site number `site`, telling of the `passed` postings of
  // the site stored before it without a window (a feed's older items), or counts them all with the
  // record when the run has had its screenful. The last window of the screenful waits for Finish,
  // which knows what came after it.
  void Show(const PopupInfo& record, int32_t site, const std::vector<uint64_t>& passed = {});

  // Opens the window that waited, with the number of records that came after it, for its site
  // as now numbered: sites may have been removed in the run's event turns. A window whose site
  // was removed meanwhile is not opened; its posting went with the site. A run that had no room
  // at all adds its postings to the newest window open, or, should the user have closed them all
  // meanwhile, opens the first of them. Call it once, when the run has announced everything.
  void Finish();

  // True when some window was (or, at Finish, will be) opened or told of the run's postings.
  bool AnyShown() const { return opened_ > 0 || !more_.empty(); }

 private:
  struct Waiting {
    PopupInfo record;
    std::string siteAddress;
    std::vector<uint64_t> passed;
  };

  int32_t room_ = 0;
  int32_t opened_ = 0;
  std::vector<uint64_t> more_;  // the postings after the screenful
  std::optional<Waiting> last_;
  std::optional<Waiting> firstUnshown_;  // the first posting of a run that had no room
};

}  // namespace tdw
