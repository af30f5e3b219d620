#include "client/poll_scheduler.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/built_in_site.h"
#include "client/fetch_log.h"
#include "client/history_commands.h"
#include "client/poll_clock.h"
#include "client/reception.h"
#include "client/run_driver.h"
#include "client/site_files.h"
#include "client/site_list_line.h"
#include "client/site_settings.h"
#include "client/site_status.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/ui_text.h"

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

// Which sites a run asks: every site that is asked at all (a user's run), those whose time has
// come at the end of a poll period (the timer's poll of all sites), or only the sites of their own
// interval whose time has come (a tick within the period).
enum class Asking { kEverySite, kPeriodEnded, kOwnIntervalsDue };

// The options' reload time in seconds: a poll period, and the seconds of one of its 60 ticks as
// minutes. 0 when it cannot be read (the timer is stopped then).
int64_t ReloadSeconds() {
  const std::string digits = Trim(Options.reloadTime);
  if (digits.empty() || digits.size() > 6 || !IsDigits(digits, false)) return 0;
  return std::stoll(digits) * 60;
}

// A site's time has come when its pause after the last ask (its interval, longer while it is
// backed off) has passed, give or take half a tick, which is as close as the ticks can tell.
bool TimeHasCome(const SiteStatus& status, int64_t intervalSeconds, int64_t now) {
  if (status.lastAsked == 0) return true;
  const int64_t halfTick = ReloadSeconds() / 120;
  return now + halfTick >= status.lastAsked + PauseAfterLastAsk(status, intervalSeconds);
}

bool IsDue(const SiteSettings& settings, const SiteStatus& status, Asking asking, int64_t now) {
  if (asking == Asking::kEverySite) return true;
  if (settings.intervalMinutes > 0) {
    return TimeHasCome(status, int64_t{settings.intervalMinutes} * 60, now);
  }
  // A site of the options' interval is asked at the end of each period, until it is backed off.
  return asking == Asking::kPeriodEnded &&
         (!status.BackedOff() || TimeHasCome(status, ReloadSeconds(), now));
}

CheckList BuildCheckList(Asking asking) {
  const FetchMemories memories = ReadFetchState();
  const SiteSettingsTable settings = ReadSiteSettings();
  const SiteStatusTable statuses = ReadSiteStatus();
  const int64_t now = PollClockNow();
  CheckList list;
  for (size_t site = 0; site < SiteTable.size(); ++site) {
    const SiteEntry& entry = SiteTable[site];
    if (!IsAsked(entry)) continue;
    if (!IsDue(SettingsIn(settings, entry.address), StatusIn(statuses, entry.address), asking,
               now)) {
      continue;
    }
    CheckEntry row = CheckEntryFor(static_cast<int32_t>(site), memories);
    if (asking != Asking::kEverySite && row.memory.retryNotBefore > now) continue;
    row.askedAt = now;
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

// The site a row asked, as the user knows it: its name, else its address.
std::string SiteLabel(const CheckEntry& row) {
  const std::optional<int32_t> site = SiteWithAddress(row.address);
  if (!site) return row.address;
  return SiteTable[static_cast<size_t>(*site)].name + " (" + row.address + ")";
}

bool Failed(const CheckEntry& row) {
  switch (AnswerOf(row, 0)) {
    case FetchAnswer::kHttpStatus:
    case FetchAnswer::kUnreachable:
    case FetchAnswer::kUnreadable:
    case FetchAnswer::kSignInRefused: return true;
    default: return false;
  }
}

// What a user's run says of the sites that failed: each site with its cause, a line each, also
// the sites whose error notice opened its window, so that one message tells every failure. When
// the proxy is the cause of every failure, no site is to blame: the message says only that. ""
// when nothing failed.
std::string FailuresText(const CheckList& list) {
  std::string lines;
  bool onlyTheProxy = true;
  for (const CheckEntry& row : list) {
    if (!Failed(row)) continue;
    onlyTheProxy = onlyTheProxy && row.failure == ResponseFailure::kProxy;
    lines += "\r\n" + SiteLabel(row) + "\r\n    " + FailureText(row);
  }
  if (lines.empty()) return "";
  if (onlyTheProxy) return Tr(kConnectionFailedText);
  return Tr(TDW_TEXT("PollScheduler", "次のサイトから受信できませんでした。")) + lines;
}

// Each asked row's answer, for the sites' fetch status.
std::vector<RowAnswer> AnswersOf(const CheckList& list, const ReceptionOutcome& outcome) {
  std::vector<RowAnswer> answers;
  answers.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const RowReception received = i < outcome.rows.size() ? outcome.rows[i] : RowReception{};
    answers.push_back(
        {list[i], received.postings, outcome.failedRows.count(i) == 0, received.address});
  }
  return answers;
}

// The site list's marks and tool tips of the sites of answers[first, end).
void ShowStatuses(const std::vector<RowAnswer>& answers, size_t first, size_t end,
                  const SiteStatusTable& statuses, const SiteSettingsTable& settings) {
  // Each site by its address, looked up once: a run may have asked thousands. A turn before may
  // have removed sites, so the sites are looked up anew. The first of two sites with one address
  // is the one a row finds (SiteWithAddress).
  std::unordered_map<std::string, int32_t> sites;
  for (size_t i = 0; i < SiteTable.size(); ++i) {
    sites.emplace(SiteTable[i].address, static_cast<int32_t>(i));
  }
  for (size_t i = first; i < end; ++i) {
    const RowAnswer& answer = answers[i];
    if (answer.row.outcome == FetchOutcome::kNotFetched) continue;
    const std::string& address = answer.SiteAddress();
    const auto site = sites.find(address);
    if (site == sites.end()) continue;
    RefreshSiteStatus(site->second, StatusIn(statuses, address),
                      IntervalSecondsOf(SettingsIn(settings, address)));
  }
}

// What the fetch log says of a row: what came back and what became of its postings.
std::string LoggedText(const CheckEntry& row, const RowReception& received, bool failed) {
  if (failed) return Tr(TDW_TEXT("FetchLog", "受信したものを履歴に保存できませんでした。"));
  switch (AnswerOf(row, received.postings)) {
    case FetchAnswer::kNewPostings:
      return Tr(TDW_TEXT("FetchLog",
                         "新着 %1 件: ポップアップ %2 件、履歴のみ %3 件、条件で告知しない %4 件"),
                {std::to_string(received.postings), std::to_string(received.windows),
                 std::to_string(received.keptQuiet), std::to_string(received.heldBack)});
    case FetchAnswer::kNothingNew: return Tr(TDW_TEXT("FetchLog", "新着なし"));
    case FetchAnswer::kNotModified: return Tr(TDW_TEXT("FetchLog", "新着なし (更新なし 304)"));
    default: break;
  }
  std::string text = FailureText(row);
  if (received.noticeShown) text += Tr(TDW_TEXT("FetchLog", " (お知らせを表示しました)"));
  return text;
}

std::vector<FetchLogEntry> LogEntriesOf(const CheckList& list, const ReceptionOutcome& outcome) {
  std::vector<FetchLogEntry> entries;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].outcome == FetchOutcome::kNotFetched) continue;
    const RowReception received = i < outcome.rows.size() ? outcome.rows[i] : RowReception{};
    entries.push_back(
        {list[i].address, LoggedText(list[i], received, outcome.failedRows.count(i) > 0)});
  }
  return entries;
}

// What the user is told once reception has ended.
void TellTheUser(const CheckList& list, const ReceptionOutcome& outcome, RunOrigin origin) {
  const bool anyFailed = std::any_of(list.begin(), list.end(), Failed);
  if (!anyFailed) {
    TellIfNothingIsNew(origin, outcome);
  } else if (origin == RunOrigin::kUser) {
    // What arrived from the sites that answered is kept; that nothing was new is beside the point
    // when some site failed.
    const std::string failures = FailuresText(list);
    if (!failures.empty()) ShowMessage(failures, MessageStyle::kStop);
  }
}

// What a run does once reception has ended, as steps of the run, so that a run of thousands of
// sites never holds the user-interface thread for all of them at once: what the user is told and
// what the fetches taught; the asked sites' status; the site list's marks, a share of the sites a
// step; the fetch log. The list and the outcome must outlive it.
class RunEnd {
 public:
  RunEnd(const CheckList& list, const ReceptionOutcome& outcome, RunOrigin origin)
      : list_(list), outcome_(outcome), origin_(origin), answers_(AnswersOf(list, outcome)) {}

  StepResult Step() {
    switch (stage_) {
      case Stage::kTell:
        TellTheUser(list_, outcome_, origin_);
        RememberFetches(list_, outcome_.failedRows);
        // The session has ended: what a failed write or rename of the run could not take back is
        // settled now, not at the next start.
        SettleWhatFailuresLeft();
        stage_ = Stage::kStatuses;
        return StepResult::kNext;
      case Stage::kStatuses:
        statuses_ = RecordRunStatus(answers_);
        settings_ = ReadSiteSettings();
        stage_ = Stage::kMarks;
        return StepResult::kNext;
      case Stage::kMarks: {
        const size_t end = std::min(answers_.size(), nextMark_ + kMarksAStep);
        ShowStatuses(answers_, nextMark_, end, statuses_, settings_);
        nextMark_ = end;
        if (nextMark_ == answers_.size()) stage_ = Stage::kLog;
        return StepResult::kNext;
      }
      case Stage::kLog: break;
    }
    AppendFetchLog(LogEntriesOf(list_, outcome_), PollClockNow());
    return StepResult::kDone;
  }

 private:
  enum class Stage { kTell, kStatuses, kMarks, kLog };
  // A few milliseconds of the site list's work.
  static constexpr size_t kMarksAStep = 1000;

  const CheckList& list_;
  const ReceptionOutcome& outcome_;
  const RunOrigin origin_;
  const std::vector<RowAnswer> answers_;
  Stage stage_ = Stage::kTell;
  SiteStatusTable statuses_;
  SiteSettingsTable settings_;
  size_t nextMark_ = 0;
};

// ReceiveCheckedSites as a run's steps: reception's, then the end's (RunEnd).
class CheckedSitesReception : public RunSteps {
 public:
  CheckedSitesReception(const CheckList& list, const ResultList& results, RunOrigin origin)
      : list_(list), origin_(origin), reception_(list, results, origin) {}

  StepResult Step() override {
    if (!end_) {
      const StepResult next = reception_.Step();
      if (next != StepResult::kDone) return next;
      end_.emplace(list_, reception_.Outcome(), origin_);
    }
    if (end_->Step() != StepResult::kDone) return StepResult::kNext;
    notice_.reset();
    return StepResult::kDone;
  }

 private:
  // Reception stores postings and notices and renames sites.
  std::optional<HistoryChangeNotice> notice_{std::in_place, kEverySite};
  const CheckList& list_;
  const RunOrigin origin_;
  Reception reception_;
  std::optional<RunEnd> end_;
};

// A check run's steps: the transfers of its list started, then each row read as its transfer ends
// and received at once (one step each, a turn between), so that what arrived is stored and
// announced while slower sites are still being fetched, and held no longer; then reception's end
// and the end's (RunEnd). A site's own results are those of a run that checked the sites one after
// another; only the order between sites follows the order their answers came in. `origin` says
// whose run it is as each row is received (a user's request while the sites are checked makes a
// timer's run the user's from then on); `onChecked` runs once the last row has been received, when
// the run stops taking requests in.
class CheckRun : public RunSteps {
 public:
  CheckRun(CheckList list, std::function<RunOrigin()> origin, std::function<void()> onChecked)
      : list_(std::move(list)), origin_(std::move(origin)), onChecked_(std::move(onChecked)) {}
  CheckRun(const CheckRun&) = delete;
  CheckRun& operator=(const CheckRun&) = delete;

  StepResult Step() override {
    if (!started_) {
      started_ = true;
      check_.Start();
      return StepResult::kNext;
    }
    if (readRow_) {
      reception_.SetOrigin(origin_());
      reception_.Receive(*readRow_, records_);
      readRow_.reset();
      records_.clear();
      return StepResult::kNext;
    }
    if (!check_.Done()) {
      readRow_ = check_.ReadNext(records_);
      return readRow_ ? StepResult::kNext : StepResult::kWait;
    }
    if (!checked_) {
      checked_ = true;
      onChecked_();
      reception_.SetOrigin(origin_());
    }
    if (!end_) {
      const StepResult next = reception_.Step();
      if (next != StepResult::kDone) return next;
      end_.emplace(list_, reception_.Outcome(), origin_());
    }
    if (end_->Step() != StepResult::kDone) return StepResult::kNext;
    notice_.reset();
    return StepResult::kDone;
  }

 private:
  CheckList list_;
  std::function<RunOrigin()> origin_;
  std::function<void()> onChecked_;
  SiteCheck check_{list_};
  std::optional<HistoryChangeNotice> notice_{std::in_place, kEverySite};
  Reception reception_{list_, RunOrigin::kTimer};
  std::optional<RunEnd> end_;
  bool started_ = false;
  bool checked_ = false;
  std::optional<size_t> readRow_;  // read, and received at the next step
  ResultList records_;             // its records
};

void PollSites(Asking asking) {
  CheckList list = BuildCheckList(asking);
  // A tick whose sites are none of them due has nothing to run.
  if (list.empty() && asking == Asking::kOwnIntervalsDue) return;
  // A user may ask for a poll while the sites are being checked.
  CheckRun run(
      std::move(list), [] { return currentRun.origin; },
      [] {
        currentRun.checking = false;
        BusyPointerOn();
      });
  Drive(run);
}

void RunPollOfAllSites(RunOrigin origin, Asking asking) {
  if (SiteTable.empty()) return;
  const RunScope scope({true, RunKind::kAllSites, true, origin, ""});
  // A timer's run is a command like the user's: an earlier failure's text is not this run's.
  if (RunUserCommand([asking] { PollSites(asking); })) BusyPointerOff();
}

void RunPollOfAllSites(RunOrigin origin) {
  RunPollOfAllSites(origin, origin == RunOrigin::kUser ? Asking::kEverySite : Asking::kPeriodEnded);
}

void ReloadOneSite(int32_t site) {
  BusyPointerOn();
  const SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  if (!IsAsked(entry)) {
    ShowMessage(Tr(kNothingNewText), MessageStyle::kInformation);
    BusyPointerOff();
    return;
  }
  CheckEntry row = CheckEntryFor(site, ReadFetchState());
  row.askedAt = PollClockNow();
  CheckRun run(
      {std::move(row)}, [] { return RunOrigin::kUser; }, [] { currentRun.checking = false; });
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

void ReceiveCheckedSites(const CheckList& list, const ResultList& results, RunOrigin origin) {
  CheckedSitesReception reception(list, results, origin);
  Drive(reception);
}

bool PollRunning() { return currentRun.running; }

int64_t IntervalSecondsOf(const SiteSettings& settings) {
  return settings.intervalMinutes > 0 ? int64_t{settings.intervalMinutes} * 60 : ReloadSeconds();
}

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

void PollDueSites() {
  if (currentRun.running) return;  // the next tick looks again
  RunPollOfAllSites(RunOrigin::kTimer, Asking::kOwnIntervalsDue);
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
