// Reception: deciding which records of a check run are new, keeping them in the sites' message
// histories, bringing the site entries up to date with what the sites say about themselves, and
// announcing new postings through the platform (list lines, popups, the arrival sound). Runs on
// the user-interface thread, each row once it has been checked; store and copy failures are raised
// by StorePosting and kept to their own site by ReceiveResults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/popup_cap.h"
#include "client/quiet_time.h"
#include "client/run_driver.h"
#include "client/run_origin.h"
#include "client/site_check.h"
#include "client/site_list_line.h"
#include "client/site_settings.h"
#include "client/site_status.h"
#include "core/records.h"
#include "core/ui_text.h"
#include "storage/store_session.h"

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

// What one row brought.
struct RowReception {
  int32_t postings = 0;      // new postings stored
  int32_t windows = 0;       // of them, the ones that opened a window
  int32_t keptQuiet = 0;     // stored without a window: the site's postings go to the history only
  int32_t heldBack = 0;      // stored without a window: the site's alert rule held them back
  bool noticeShown = false;  // a notice of the row opened a window
  // The site's address once its records are in: the row's, or the one it followed (StorePosting).
  std::string address;
};

// What reception made of one check run.
struct ReceptionOutcome {
  bool shown = false;              // some popup window was opened
  std::set<size_t> failedRows;     // check list rows whose records could not all be taken in
  std::vector<RowReception> rows;  // by check list row
  // New postings stored without a window because their site's settings keep them quiet, or
  // because they arrived while the run was a timer's and the popup option was off (a user's
  // request that joins a run makes it the user's from then on).
  int32_t postingsKeptQuiet = 0;
};

// Stores every row's records, last made first, and announces what is new: notices always, with the
// sound; new postings in a user's run or when the popup option is on, the sound once before the
// first popup; at most a screenful of windows in all (client/popup_cap.h). A timer's run in a
// quiet time announces nothing and counts what it would have announced (client/quiet_time.h). A
// row that fails is given up and the other rows go on; a site whose history turns out damaged has
// it set aside and starts a new one (client/history_damage.h). At the end one message (kStop)
// tells every failure, whoever started the run.
ReceptionOutcome ReceiveResults(const CheckList& list, const ResultList& results, RunOrigin origin);

// ReceiveResults; then a user's run in which no popup opened and no row failed
// says that nothing is new.
ReceptionOutcome ProcessResults(const CheckList& list, const ResultList& results, RunOrigin origin);

// What ProcessResults adds to ReceiveResults: a user's run in which no popup opened and no row
// failed says that nothing is new.
void TellIfNothingIsNew(RunOrigin origin, const ReceptionOutcome& outcome);

// Reception as a run's steps. Made with the results of a whole check (ReceiveResults), it opens the
// store session, receives one row a step in row order, then tells the failures and ends the
// session, its sync waited for. Made without, it receives the rows its owner hands over one by one,
// in whatever order they come (Receive; a check run receives each row as its transfer ends), and
// its steps are the end. Every command the user gives in the turns between them
// (client/run_driver.h) meets the stores through this session, up to its end. The list (and the
// results) must outlive it.
class Reception : public RunSteps {
 public:
  Reception(const CheckList& list, const ResultList& results, RunOrigin origin)
      : Reception(list, origin) {
    results_ = &results;
  }
  Reception(const CheckList& list, RunOrigin origin)
      : list_(list), quietTime_(IsQuietTime(MinuteOfDayNow())) {
    SetOrigin(origin);
  }

  // Receives row `row` of the list, whose records are results[firstResult, firstResult +
  // resultCount): stores what is new and announces it. A row's failure is its own
  // (ReceptionOutcome::failedRows) and is told at the end, the rows' failures in row order. The
  // first row received opens the session. Call it once a row, before the steps of the end.
  void Receive(size_t row, const ResultList& results);
  // Whose run it is from the next row on.
  void SetOrigin(RunOrigin origin) {
    run_.origin = origin;
    run_.held = origin == RunOrigin::kTimer && quietTime_;
  }

  StepResult Step() override;
  // Once the last step is done.
  const ReceptionOutcome& Outcome() const { return outcome_; }

  // What the run carries from row to row.
  struct Announcing {
    RunOrigin origin = RunOrigin::kUser;
    PopupCap popups;
    // The sound of the run's new postings went with their first window.
    bool postingSounded = false;
    // The lines of the rows received since the last event turn.
    SiteLineBatch lines;
    int32_t postingsKeptQuiet = 0;  // see ReceptionOutcome
    SiteSettingsTable settings;     // read as the run begins
    SiteStatusTable statuses;       // the statuses before this run
    bool held = false;              // a quiet time holds the announcements (client/quiet_time.h)
  };

 private:
  enum class Stage { kStart, kRows, kDroppingNames, kSyncing };

  // Opens the session and reads what the run announces by.
  void Open();
  // After the last row: the sites renamed are stored under their new names; then the names they
  // left are taken from their files, a share a step.
  StepResult EndRows();
  // The windows that waited, the failures, and the session's end.
  StepResult EndSession();
  StepResult EndOnceSynced();

  const CheckList& list_;
  const bool quietTime_;                 // the run began in a quiet time
  const ResultList* results_ = nullptr;  // a whole check's, received row after row
  Stage stage_ = Stage::kStart;
  size_t nextRow_ = 0;
  Announcing run_;
  ReceptionOutcome outcome_;
  std::map<size_t, std::string> rowFailures_;  // by check list row
  std::string renameFailure_;                  // why the renamed sites could not be stored
  std::optional<StoreSession> session_;
};

}  // namespace tdw
