#include "client/poll_scheduler.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "client/reception.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "net/http_request.h"

namespace tdw {

namespace {

// The run under way, if any.
struct PollRun {
  bool running = false;
  bool userAsked = false;
};
PollRun currentRun;

CheckList BuildCheckList(int16_t automatic) {
  const FetchMemories memories = ReadFetchState();
  const int64_t now = std::time(nullptr);
  CheckList list;
  for (size_t site = 0; site < SiteTable.size(); ++site) {
    if (SiteTable[site].excluded != 0) continue;
    CheckEntry row = CheckEntryFor(static_cast<int32_t>(site), memories);
    if (automatic != 0 && row.memory.retryNotBefore > now) continue;
    list.push_back(std::move(row));
  }
  list.push_back(CheckEntry{});  // the closing row
  return list;
}

// Keeps what this run's answers taught about each site, and forgets the sites that are gone.
void RememberFetches(const CheckList& list) {
  FetchMemories memories = ReadFetchState();
  const FetchMemories before = memories;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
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

void RunPoll() {
  CheckList list = BuildCheckList(currentRun.userAsked ? 0 : 1);
  ResultList results;
  const bool allReached = CheckSites(list, results);
  // A user may have asked for a poll while the sites were being checked.
  const int16_t automatic = currentRun.userAsked ? 0 : 1;
  BusyPointerOn();
  ReceiveCheckedSites(list, results, allReached, automatic);
}

}  // namespace

std::string TooLargeText(const std::string& address) {
  return address + "のポップアップ情報は " + std::to_string(kMaxBodyBytes) +
         " バイトを超えているため受信できません。";
}

void ReceiveCheckedSites(const CheckList& list, const ResultList& results, bool allReached,
                         int16_t automatic) {
  std::string tooLarge;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    if (list[i].outcome != FetchOutcome::kTooLarge) continue;
    if (!tooLarge.empty()) tooLarge += "\r\n";
    tooLarge += TooLargeText(list[i].address);
  }
  if (allReached && tooLarge.empty()) {
    ProcessResults(list, results, automatic);
  } else {
    // What arrived from the sites that answered is kept; that nothing was new is beside the point
    // when some site could not be read.
    ReceiveResults(list, results, automatic);
    if (automatic == 0 && !tooLarge.empty()) ShowMessage(tooLarge, kStyleStop);
    if (automatic == 0 && !allReached) ShowMessage(kConnectionFailedText, kStyleStop);
  }
  RememberFetches(list);
}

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
