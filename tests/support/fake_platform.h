// A scripted stand-in for the desktop. Message boxes are answered from a queue of expectations; a
// box that was not expected fails the test (and is answered Cancel), so no test can hang on one.
// Everything else the program asks of the desktop is recorded for the test to check.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/wake_signal.h"

namespace tdw {

// How GoogleTest prints a style or an answer in a failure: by its name.
void PrintTo(MessageStyle style, std::ostream* os);
void PrintTo(MessageAnswer answer, std::ostream* os);

}  // namespace tdw

namespace tdw::test {

struct ShownMessage {
  std::string prompt;
  MessageStyle style = MessageStyle::kOk;
  std::string caption;
};

struct ShownPopup {
  PopupInfo record;
  int32_t site = 0;
  int32_t moreArrived = 0;        // how many postings the window tells of
  std::vector<uint64_t> unshown;  // and which
};

class FakePlatform : public Platform {
 public:
  // The next message box must show this prompt and style; it is answered with `answer`.
  void ExpectMessage(std::string prompt, MessageStyle style,
                     MessageAnswer answer = MessageAnswer::kOk);
  // The next message box may show any prompt (recorded in `messages`), in this style: for sweeps
  // whose failing step, and so its text, changes from one run to the next.
  void ExpectAnyMessage(MessageStyle style, MessageAnswer answer = MessageAnswer::kOk);
  // Drops the boxes still expected: for a run of a sweep that, in the end, showed none.
  void ForgetExpectedMessages() { expected_.clear(); }
  // Every expected box was shown.
  bool AllMessagesShown() const { return expected_.empty(); }

  MessageAnswer MessageBox(const std::string& prompt, MessageStyle style,
                           const std::string& caption) override;
  // Answered from `passwordAnswers`, front first; one that was not expected fails the test.
  std::optional<std::string> AskPassword(const std::string& prompt,
                                         const std::string& caption) override;
  void DoEvents() override;
  // A turn (DoEvents), then a sleep until woken or for a few milliseconds: a test's events arrive
  // every few milliseconds while the program waits, as a desktop's timers would.
  void WaitForEvents() override;
  void WakeUp() override { wake_.Raise(); }
  void BusyPointer(bool on) override;
  void ShellOpen(const std::string& target) override { shellOpened.push_back(target); }
  void PlaySound(const std::string& path) override;

  void AppendSiteLine(const std::string& text) override { siteLines.push_back(text); }
  void ReplaceSiteLines(const std::vector<SiteLine>& lines) override;
  void RemoveSiteLine(int32_t index) override;
  int32_t SiteLineCount() override { return static_cast<int32_t>(siteLines.size()); }
  void ClearSiteLines() override { siteLines.clear(); }
  void ShowSiteStatus(int32_t index, SiteMark mark, const std::string& tip) override {
    siteStatuses[index] = {mark, tip};
  }

  void ShowPopup(const PopupInfo& record, int32_t site,
                 const std::vector<uint64_t>& unshown) override;
  int32_t OpenAnnouncementCount() override { return openAnnouncements; }
  bool TellOfMoreArrivals(const std::vector<uint64_t>& postings) override;
  bool FullScreenActive() override { return fullScreen; }
  void ShowHeldSummary(const HeldAnnouncements& held) override;
  void HistoryChanged(int32_t site) override { historyChanges.push_back(site); }
  void ArrivalsChanged(int32_t site) override { arrivalChanges.push_back(site); }

  void SetPollInterval(int32_t milliseconds) override { pollInterval = milliseconds; }
  void ResetPollTicks() override { ++pollTickResets; }

  bool IsWindowOpen(intptr_t handle) override { return openWindows.count(handle) > 0; }
  int32_t OpenWindowCount() override;
  void CloseOtherWindows() override;

  // Runs at every turn of the event loop (DoEvents and WaitForEvents), for tests that act while the
  // program waits.
  std::function<void()> onDoEvents;
  // Runs when a message box is shown, before it is answered: a real box keeps the event loop
  // turning while it waits.
  std::function<void()> onMessageBox;

  // The status each line was last given, by line.
  struct ShownStatus {
    SiteMark mark = SiteMark::kNone;
    std::string tip;
  };
  std::map<int32_t, ShownStatus> siteStatuses;

  std::vector<ShownMessage> messages;
  std::deque<std::optional<std::string>> passwordAnswers;
  std::vector<std::string> passwordPrompts;
  bool busy = false;
  std::vector<bool> busyCalls;
  std::vector<std::string> shellOpened;
  std::vector<std::string> soundsPlayed;
  std::vector<std::string> siteLines;
  // The line numbers of each ReplaceSiteLines call, in order.
  std::vector<std::vector<int32_t>> lineBatches;
  std::vector<ShownPopup> popups;
  bool fullScreen = false;  // what FullScreenActive answers
  // What OpenAnnouncementCount answers: the windows earlier runs left open. While it is not 0 and
  // they stay open, TellOfMoreArrivals adds to toldOfMore and succeeds.
  int32_t openAnnouncements = 0;
  bool announcementsStayOpen = true;  // false: the user closes them before the run ends
  std::vector<uint64_t> toldOfMore;
  std::vector<HeldAnnouncements> heldSummaries;
  std::vector<int32_t> historyChanges;
  std::vector<int32_t> arrivalChanges;
  // The order of sounds, popups, summaries and lines told of more: "sound", "popup", "summary" or
  // "more".
  std::vector<std::string> events;
  int32_t pollInterval = 0;
  int pollTickResets = 0;
  // Window handles the program has open besides the site list and options windows.
  std::set<intptr_t> openWindows;
  int closeOtherWindowsCalls = 0;

 private:
  struct Expected {
    std::string prompt;
    MessageStyle style;
    MessageAnswer answer;
    bool anyPrompt = false;
  };
  std::deque<Expected> expected_;
  WakeSignal wake_;
};

}  // namespace tdw::test
