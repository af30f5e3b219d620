#include "client/poll_scheduler.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/built_in_site.h"
#include "client/history_commands.h"
#include "client/reception.h"
#include "client/run_driver.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"

namespace tdw {

namespace {

enum class RunKind { kAllSites, kSiteReload };

// The run under way, if any.
struct Run {
  bool running = false;
  RunKind kind = RunKind::kAllSites;
  bool checking = false;  // the sites are still being fetched: what arrives is not yet judged
  RunOrigin origin = RunOrigin::kTimer;  // a user's poll of all sites announces to the user
  std::string siteAddress;               // the site a reload checks
};
Run currentRun;

// The user's requests waiting for the run under way to end. A site is named by its address, which
// stays its own when the removal of another site renumbers the sites meanwhile.
struct WaitingRequests {
  bool allSites = false;
  std::vector<std::string> reloads;
};
WaitingRequests waiting;

// Marks the run under way for as long as it lives, also when it ends in an error.
class RunScope {
 public:
  explicit RunScope(Run run) { currentRun = std::move(run); }
  ~RunScope() { currentRun = {}; }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};

bool IsAsked(const SiteEntry& site) {
  return !site.excluded && !IsPlaceholderAddress(site.address);
}

CheckList BuildCheckList(RunOrigin origin) {
  const FetchMemories memories = ReadFetchState();
  const int64_t now = std::time(nullptr);
  CheckList list;
  for (size_t site = 0; site < SiteTable.size(); ++site) {
    if (!IsAsked(SiteTable[site])) continue;
    CheckEntry row = CheckEntryFor(static_cast<int32_t>(site), memories);
    if (origin == RunOrigin::kTimer && row.memory.retryNotBefore > now) continue;
    list.push_back(std::move(row));
  }
  return list;
}

// Keeps what this run's answers taught about each site whose records reception took in, and
// forgets the sites that are gone. A row that reception gave up keeps what it had, so its document
// comes whole again.
void RememberFetches(const CheckList& list, const std::set<size_t>& failedRows) {
  FetchMemories memories = ReadFetchState();
  const FetchMemories before = memories;
  for (size_t i = 0; i < list.size(); ++i) {
    if (failedRows.count(i) > 0) continue;
    const CheckEntry& row = list[i];
    if (row.outcome == FetchOutcome::kDocument || row.outcome == FetchOutcome::kNotModified ||
        row.outcome == FetchOutcome::kStatusNotice) {
      memories[row.address] = row.memory;
    }
  }
  std::set<std::string> subscribed;
  for (const SiteEntry& site : SiteTable) subscribed.insert(site.address);
  std::erase_if(memories, [&](const auto& entry) {
    return subscribed.count(entry.first) == 0 || entry.second == FetchMemory{};
  });
  if (memories != before) WriteFetchState(memories);
}

// The texts of the rows whose documents could not be read, one a line.
std::string UnreadableText(const CheckList& list) {
  std::string unreadable;
  for (const CheckEntry& row : list) {
    if (row.problem.empty()) continue;
    if (!unreadable.empty()) unreadable += "\r\n";
    unreadable += row.problem;
  }
  return unreadable;
}

// ReceiveCheckedSites as a run's steps: reception's, then, in the step of its end, what the user
// is told and what the fetches taught.
class CheckedSitesReception : public RunSteps {
 public:
  CheckedSitesReception(const CheckList& list, const ResultList& results, bool allReached,
                        RunOrigin origin)
      : list_(list),
        allReached_(allReached),
        origin_(origin),
        unreadable_(UnreadableText(list)),
        reception_(list, results, origin) {}

  StepResult Step() override {
    const StepResult next = reception_.Step();
    if (next != StepResult::kDone) return next;
    Tell(reception_.Outcome());
    RememberFetches(list_, reception_.Outcome().failedRows);
    notice_.reset();
    return StepResult::kDone;
  }

 private:
  void Tell(const ReceptionOutcome& outcome) const {
    if (allReached_ && unreadable_.empty()) {
      TellIfNothingIsNew(origin_, outcome);
      return;
    }
    // What arrived from the sites that answered is kept; that nothing was new is beside the point
    // when some site could not be read.
    if (origin_ == RunOrigin::kUser && !unreadable_.empty())
      ShowMessage(unreadable_, MessageStyle::kStop);
    if (origin_ == RunOrigin::kUser && !allReached_)
      ShowMessage(Tr(kConnectionFailedText), MessageStyle::kStop);
  }

  // Reception stores postings and notices and renames sites.
  std::optional<HistoryChangeNotice> notice_{std::in_place, kEverySite};
  const CheckList& list_;
  const bool allReached_;
  const RunOrigin origin_;
  const std::string unreadable_;
  Reception reception_;
};

// A check run's steps: the check of its list, then reception of what it brought. `onChecked` runs
// once the sites are checked and says whose run it is then: a user's request during the check
// makes a timer's run the user's.
class CheckRun : public RunSteps {
 public:
  CheckRun(CheckList list, std::function<RunOrigin()> onChecked)
      : list_(std::move(list)), onChecked_(std::move(onChecked)) {}
  CheckRun(const CheckRun&) = delete;
  CheckRun& operator=(const CheckRun&) = delete;

  StepResult Step() override {
    if (!reception_) {
      const StepResult next = check_.Step();
      if (next != StepResult::kDone) return next;
      reception_.emplace(list_, results_, check_.AllReached(), onChecked_());
    }
    return reception_->Step();
  }

 private:
  CheckList list_;
  ResultList results_;
  SiteCheck check_{list_, results_};
  std::function<RunOrigin()> onChecked_;
  std::optional<CheckedSitesReception> reception_;
};

void PollEverySite() {
  CheckRun run(BuildCheckList(currentRun.origin), [] {
    currentRun.checking = false;
    // A user may have asked for a poll while the sites were being checked.
    BusyPointerOn();
    return currentRun.origin;
  });
  Drive(run);
}

void RunPollOfAllSites(RunOrigin origin) {
  if (SiteTable.empty()) return;
  const RunScope scope({true, RunKind::kAllSites, true, origin, ""});
  // A timer's run is a command like the user's: an earlier failure's text is not this run's.
  if (RunUserCommand(PollEverySite)) BusyPointerOff();
}

void ReloadOneSite(int32_t site) {
  BusyPointerOn();
  const SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  if (!IsAsked(entry)) {
    ShowMessage(Tr(kNothingNewText), MessageStyle::kInformation);
    BusyPointerOff();
    return;
  }
  CheckRun run({CheckEntryFor(site, ReadFetchState())}, [] {
    currentRun.checking = false;
    return RunOrigin::kUser;
  });
  Drive(run);
  BusyPointerOff();
}

void RunReload(int32_t site) {
  const bool known = site >= 0 && static_cast<size_t>(site) < SiteTable.size();
  const RunScope scope({true, RunKind::kSiteReload, true, RunOrigin::kUser,
                        known ? SiteTable[static_cast<size_t>(site)].address : ""});
  RunUserCommand([site] { ReloadOneSite(site); });
}

// Carries out what the user asked for while runs were under way, until nothing waits. Requests
// that arrive during these runs wait in their turn.
void RunWaitingRequests() {
  for (;;) {
    if (waiting.allSites) {
      waiting = {};
      RunPollOfAllSites(RunOrigin::kUser);
      continue;
    }
    if (waiting.reloads.empty()) return;
    const std::string address = waiting.reloads.front();
    waiting.reloads.erase(waiting.reloads.begin());
    // A site removed while its reload waited has nothing to reload.
    if (const std::optional<int32_t> site = SiteWithAddress(address)) RunReload(*site);
  }
}

bool PollOfAllSitesStillChecking() {
  return currentRun.kind == RunKind::kAllSites && currentRun.checking;
}

void WaitToReload(const std::string& address) {
  if (currentRun.kind == RunKind::kSiteReload && currentRun.checking &&
      currentRun.siteAddress == address) {
    return;  // the reload under way answers it
  }
  if (std::find(waiting.reloads.begin(), waiting.reloads.end(), address) == waiting.reloads.end())
    waiting.reloads.push_back(address);
}

}  // namespace

void ReceiveCheckedSites(const CheckList& list, const ResultList& results, bool allReached,
                         RunOrigin origin) {
  CheckedSitesReception reception(list, results, allReached, origin);
  Drive(reception);
}

bool PollRunning() { return currentRun.running; }

void PollAllSites(RunOrigin origin) {
  if (currentRun.running) {
    if (origin == RunOrigin::kTimer) return;
    if (PollOfAllSitesStillChecking()) {
      currentRun.origin = RunOrigin::kUser;
    } else {
      waiting.allSites = true;
    }
    return;
  }
  RunPollOfAllSites(origin);
  RunWaitingRequests();
}

void ReloadSite(int32_t site) {
  if (currentRun.running) {
    if (PollOfAllSitesStillChecking()) {
      currentRun.origin = RunOrigin::kUser;  // the poll checks this site too
    } else if (site >= 0 && static_cast<size_t>(site) < SiteTable.size()) {
      WaitToReload(SiteTable[static_cast<size_t>(site)].address);
    }
    return;
  }
  RunReload(site);
  RunWaitingRequests();
}

}  // namespace tdw
