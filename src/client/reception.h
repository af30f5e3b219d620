// Reception: deciding which records of a check run are new, keeping them in the sites' message
// histories, bringing the site entries up to date with what the sites say about themselves, and
// announcing new postings through the platform (list lines, popups, the arrival sound). Runs on
// the user-interface thread after the check has finished; store and copy failures are raised by
// StorePosting and kept to their own site by ReceiveResults.
#pragma once

#include <cstdint>
#include <set>

#include "client/run_origin.h"
#include "client/site_check.h"
#include "core/records.h"
#include "core/ui_text.h"

namespace tdw {

// What a user's run that showed no popup says.
inline constexpr UiText kNothingNewText = TDW_TEXT("Reception", "ポップアップ情報はありません。");

// Stores `record` for site number `site` when it is new; false when it is older than, or a
// duplicate of, the site's latest stored posting, or a posting its history already holds (see
// client/announced_postings.h). Renames the site to the name the record announces and follows an
// announced address (only when the site's URL-follow flag is set; a site that does not follow gets
// a notice of the announced address instead), writes the site entry and rebuilds the site's list
// line.
bool StorePosting(int32_t site, const PopupInfo& record);

// What reception made of one check run.
struct ReceptionOutcome {
  bool shown = false;           // some popup window was opened
  std::set<size_t> failedRows;  // check list rows whose records could not all be taken in
};

// Stores every row's records, last made first, and announces what is new: notices always, with the
// sound; new postings in a user's run or when the popup option is on, the sound once before the
// first popup; at most a screenful of windows in all (client/popup_cap.h). A row that fails is
// given up and the other rows go on; a site whose history turns out damaged has it set aside and
// starts a new one (client/history_damage.h). At the end one message (kStop) tells every
// failure, whoever started the run.
ReceptionOutcome ReceiveResults(const CheckList& list, const ResultList& results, RunOrigin origin);

// ReceiveResults; then a user's run in which no popup opened and no row failed
// says that nothing is new.
ReceptionOutcome ProcessResults(const CheckList& list, const ResultList& results, RunOrigin origin);

}  // namespace tdw
