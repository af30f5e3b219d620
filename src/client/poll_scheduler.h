// Polling every subscribed site in one run: the poll timer's run (automatic) and the user's
// "all sites" command. User-interface thread only. A run waits on the network with the event loop
// turning, so a trigger can arrive while a run is under way; runs never overlap (see PollAllSites).
#pragma once

#include <cstdint>
#include <string>

#include "client/site_check.h"

namespace tdw {

inline constexpr const char* kConnectionFailedText =
    "プロキシまたはサーバーへの接続に失敗しました。";

// What a user's run says about a site whose document was too large to be read.
std::string TooLargeText(const std::string& address);

// Checks every site that is not excluded and hands what arrived to reception; shows its own
// messages and errors. A timer's run leaves out the sites that asked for a pause (Retry-After)
// until it has passed. A trigger that arrives while a run is under way starts no run of its own:
// a timer's is dropped (the next period polls again); a user's turns the run under way into a
// user's run, so its results are announced to the user as if the user had started it.
void PollAllSites(int16_t automatic);

// After CheckSites: hands the records to reception; then, for a user's run (`automatic` 0), says
// which documents were too large and whether some site could not be reached, or, when everything
// arrived and no popup opened, that nothing is new. What the fetches taught is remembered once
// reception has taken the records in.
void ReceiveCheckedSites(const CheckList& list, const ResultList& results, bool allReached,
                         int16_t automatic);

// True while a run is under way: a poll, or another run that holds a PollRunScope.
bool PollRunning();

// Marks a run under way for as long as it lives, so that no poll starts in its middle. A single
// site's reload, which shares SiteTable and the message stores with a poll, holds one too; it
// must not be created while PollRunning().
class PollRunScope {
 public:
  explicit PollRunScope(int16_t automatic);
  ~PollRunScope();
  PollRunScope(const PollRunScope&) = delete;
  PollRunScope& operator=(const PollRunScope&) = delete;
};

}  // namespace tdw
