#include "client/poll_scheduler.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/built_in_site.h"
#include "client/history_commands.h"
#include "client/reception.h"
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

void PollEverySite() {
  CheckList list = BuildCheckList(currentRun.origin);
  ResultList results;
  const bool allReached = CheckSites(list, results);
  currentRun.checking = false;
  // A user may have asked for a poll while the sites were being checked.
  BusyPointerOn();
  ReceiveCheckedSites(list, results, allReached, currentRun.origin);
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
  CheckList list = {CheckEntryFor(site, ReadFetchState())};
  ResultList results;
  const bool reached = CheckSites(list, results);
  currentRun.checking = false;
  ReceiveCheckedSites(list, results, reached, RunOrigin::kUser);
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
  // Reception stores postings and notices and renames sites.
  const HistoryChangeNotice notice(kEverySite);
  std::string unreadable;
  for (const CheckEntry& row : list) {
    if (row.problem.empty()) continue;
    if (!unreadable.empty()) unreadable += "\r\n";
    unreadable += row.problem;
  }
  ReceptionOutcome outcome;
  if (allReached && unreadable.empty()) {
    outcome = ProcessResults(list, results, origin);
  } else {
    // What arrived from the sites that answered is kept; that nothing was new is beside the point
    // when some site could not be read.
    outcome = ReceiveResults(list, results, origin);
    if (origin == RunOrigin::kUser && !unreadable.empty())
      ShowMessage(unreadable, MessageStyle::kStop);
    if (origin == RunOrigin::kUser && !allReached)
      ShowMessage(Tr(kConnectionFailedText), MessageStyle::kStop);
  }
  RememberFetches(list, outcome.failedRows);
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
