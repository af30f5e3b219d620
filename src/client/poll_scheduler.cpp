#include "client/poll_scheduler.h"

#include "client/reception.h"
#include "client/site_check.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"

namespace tdw {

namespace {

// The run under way, if any.
struct PollRun {
  bool running = false;
  bool userAsked = false;
};
PollRun currentRun;

CheckList BuildCheckList() {
  CheckList list;
  for (const SiteEntry& site : SiteTable) {
    if (site.excluded == 0) list.push_back(CheckEntryFor(site));
  }
  list.push_back(CheckEntry{});  // the closing row
  return list;
}

void RunPoll() {
  CheckList list = BuildCheckList();
  ResultList results;
  const bool allReached = CheckSites(list, results);
  // A user may have asked for a poll while the sites were being checked.
  const int16_t automatic = currentRun.userAsked ? 0 : 1;
  BusyPointerOn();
  if (allReached) {
    ProcessResults(list, results, automatic);
  } else {
    // What arrived from the sites that answered is kept; that nothing was new is beside the point
    // when some site could not be asked.
    ReceiveResults(list, results, automatic);
    if (automatic == 0) ShowMessage(kConnectionFailedText, kStyleStop);
  }
}

}  // namespace

bool PollRunning() { return currentRun.running; }

PollRunScope::PollRunScope(int16_t automatic) { currentRun = {true, automatic == 0}; }
PollRunScope::~PollRunScope() { currentRun = {}; }

void PollAllSites(int16_t automatic) {
  if (currentRun.running) {
    if (automatic == 0) currentRun.userAsked = true;
    return;
  }
  if (SiteTable.empty()) return;
  const PollRunScope scope(automatic);
  // A timer's run is a command like the user's: an earlier failure's text is not this run's.
  if (RunUserCommand(RunPoll)) BusyPointerOff();
}

}  // namespace tdw
