// The platform of the tdwtool commands that run the program's operations without a window: what
// the program would show is printed as JSON lines, in order, and nothing is shown. Questions are
// answered No.
#pragma once

#include <cstdint>
#include <string>

#include "core/platform.h"

namespace tdw::tool {

class RecordingPlatform : public Platform {
 public:
  int16_t MessageBox(const std::string& prompt, int16_t style, const std::string&) override;
  void DoEvents() override {}
  void BusyPointer(bool) override {}
  void ShellOpen(const std::string&) override {}
  void PlaySound(const std::string& path) override;
  void AppendSiteLine(const std::string&) override { ++lines_; }
  void ReplaceSiteLine(int32_t index, const std::string& text) override;
  void RemoveSiteLine(int32_t) override { --lines_; }
  int32_t SiteLineCount() override { return lines_; }
  void ClearSiteLines() override { lines_ = 0; }
  void ShowPopup(const PopupInfo& r, int32_t site, int32_t moreArrived) override;
  void HistoryChanged(int32_t) override {}
  void SetPollInterval(int32_t) override {}
  void ResetPollTicks() override {}
  bool IsWindowOpen(intptr_t) override { return false; }
  int32_t OpenWindowCount() override { return 0; }
  void CloseOtherWindows() override {}

 private:
  int32_t lines_ = 0;
};

// Installs the platform for as long as it lives, so that no error leaves it installed.
class InstalledPlatform {
 public:
  explicit InstalledPlatform(Platform& platform) { InstallPlatform(&platform); }
  ~InstalledPlatform() { InstallPlatform(nullptr); }
  InstalledPlatform(const InstalledPlatform&) = delete;
  InstalledPlatform& operator=(const InstalledPlatform&) = delete;
};

}  // namespace tdw::tool
