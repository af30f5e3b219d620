// A platform without a desktop, for running the program's operations where no window can open:
// nothing is shown, played or opened, every box is answered OK (and no password is given), and the
// site list's lines are only counted. There are no window events: a run's wait sleeps until its
// other thread wakes it. tdwtool's commands, the benchmarks and the crash tests' child process
// override what they want to see of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/wake_signal.h"

namespace tdw {

class QuietPlatform : public Platform {
 public:
  MessageAnswer MessageBox(const std::string&, MessageStyle, const std::string&) override {
    return MessageAnswer::kOk;
  }
  std::optional<std::string> AskPassword(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void DoEvents() override {}
  void WaitForEvents() override { wake_.Wait(); }
  void WakeUp() override { wake_.Raise(); }
  void BusyPointer(bool) override {}
  void ShellOpen(const std::string&) override {}
  void PlaySound(const std::string&) override {}
  void AppendSiteLine(const std::string&) override { ++lines_; }
  void ReplaceSiteLines(const std::vector<SiteLine>&) override {}
  void RemoveSiteLine(int32_t) override { --lines_; }
  int32_t SiteLineCount() override { return lines_; }
  void ClearSiteLines() override { lines_ = 0; }
  void ShowSiteStatus(int32_t, SiteMark, const std::string&) override {}
  void ShowPopup(const PopupInfo&, int32_t, const std::vector<uint64_t>&) override {}
  int32_t OpenAnnouncementCount() override { return 0; }
  bool TellOfMoreArrivals(const std::vector<uint64_t>&) override { return false; }
  bool FullScreenActive() override { return false; }
  void ShowHeldSummary(const HeldAnnouncements&) override {}
  void HistoryChanged(int32_t) override {}
  void ArrivalsChanged(int32_t) override {}
  void SetPollInterval(int32_t) override {}
  void ResetPollTicks() override {}
  bool IsWindowOpen(intptr_t) override { return false; }
  int32_t OpenWindowCount() override { return 0; }
  void CloseOtherWindows() override {}

 private:
  WakeSignal wake_;
  int32_t lines_ = 0;
};

}  // namespace tdw
