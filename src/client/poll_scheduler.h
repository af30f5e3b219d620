// The check runs: polling every subscribed site in one run (the poll timer's and the
// user's "all sites" command) and the user's reload of one site. User-interface thread only.
//
// A run is a sequence of steps with the event loop turning between them (client/run_driver.h), so
// a request can arrive while a run is under way. Runs never overlap (they share SiteTable and the
// message stores); a request that arrives during one is dealt with so:
// - the timer's poll is dropped: the next period polls again;
// - the user's, while a poll of all sites is still checking the sites, turns that poll into a
//   user's run, whose results from then on are announced to the user as if the user had started
//   it (the sites received before keep the timer's announcing, and the end tells what they stored
//   when no window did);
// - any other request of the user waits and is carried out when the run under way ends, in the
//   order of its kind: a poll of all sites first (it covers the reloads waiting beside it), then
//   the reloads in the order asked. One request of each kind waits at most: one poll of all
//   sites, one reload per site; a reload of the site being reloaded is the run under way.
// Every other command runs in the turn it came in, between two steps (docs/architecture.md).
#pragma once

#include <cstdint>
#include <string>

#include "client/run_origin.h"
#include "client/site_check.h"
#include "client/site_settings.h"
#include "core/ui_text.h"

namespace tdw {

inline constexpr UiText kConnectionFailedText =
    TDW_TEXT("PollScheduler", "プロキシまたはサーバーへの接続に失敗しました。");

// Checks every site that is asked (not excluded, with a real address) and hands what arrived to
// reception; shows its own messages and errors. A timer's run leaves out the sites that asked for
// a pause (Retry-After) until it has passed.
// A timer's run asks the sites whose time has come at the end of a poll period: every site of
// the options' interval but those backed off after failing (client/site_status.h) until their
// pause is over, and the sites of their own interval that are due.
void PollAllSites(RunOrigin origin);

// The timer's tick within a poll period: a timer's run of the sites of their own interval whose
// time has come, when there are any and no run is under way.
void PollDueSites();

// Checks the site for new postings now and announces them as a user's poll would. A site that is
// not asked (excluded, or the built-in site of a build that named no real address) is not
// fetched: it has nothing new.
void ReloadSite(int32_t site);

// After CheckSites: hands the records to reception; then, for a user's run, names in one message
// each site that failed and why (unreachable and how, an error status, a document that could not
// be read), or, when nothing failed and no popup opened, says that nothing is new. What the
// fetches taught is remembered, and each site's fetch status kept, once reception has taken the
// records in.
void ReceiveCheckedSites(const CheckList& list, const ResultList& results, RunOrigin origin);

// The seconds between the timer's asks of a site with these settings: its own interval, else the
// options' reload time (0 when that cannot be read).
int64_t IntervalSecondsOf(const SiteSettings& settings);

// True while a run is under way.
bool PollRunning();

}  // namespace tdw
