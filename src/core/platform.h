// The one door from program logic to the desktop. The ui layer implements it with Qt; tests use
// the scripted fake of tests/support. Exactly one platform is installed at a time, and it must
// outlive every call made through it. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

namespace tdw {

// Message-box styles (buttons + icon) and answers.
inline constexpr int16_t kStyleOk = 0;
inline constexpr int16_t kStyleStop = 16;
inline constexpr int16_t kStyleYesNoCancel = 35;
inline constexpr int16_t kStyleYesNo = 36;
inline constexpr int16_t kStyleExclamation = 48;
inline constexpr int16_t kStyleInformation = 64;
inline constexpr int16_t kAnswerOk = 1;
inline constexpr int16_t kAnswerCancel = 2;
inline constexpr int16_t kAnswerYes = 6;
inline constexpr int16_t kAnswerNo = 7;

// HistoryChanged for a change that may concern any site.
inline constexpr int32_t kEverySite = -1;

// The new text of line `index` of the site list.
struct SiteLine {
  int32_t index = 0;
  std::string text;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // A modal box that keeps the event loop turning; returns the button pressed.
  virtual int16_t MessageBox(const std::string& prompt, int16_t style,
                             const std::string& caption) = 0;
  // Handles pending window events, timers included.
  virtual void DoEvents() = 0;
  // No count: one "off" ends the hourglass however many "on" came before.
  virtual void BusyPointer(bool on) = 0;
  // Hands a URL, file or mail address to the desktop; the result is not examined. Callers go
  // through OpenOnDesktop (core/desktop_target.h), which decides what may be handed over.
  virtual void ShellOpen(const std::string& target) = 0;
  // Starts playing a WAV file and returns at once.
  virtual void PlaySound(const std::string& path) = 0;

  // The lines of the site list; line i belongs to site i.
  virtual void AppendSiteLine(const std::string& text) = 0;
  // These lines changed: each takes its new text, all in one change of the list, so that the
  // desktop draws them once (an index without a line is passed over).
  virtual void ReplaceSiteLines(const std::vector<SiteLine>& lines) = 0;
  virtual void RemoveSiteLine(int32_t index) = 0;
  virtual int32_t SiteLineCount() = 0;
  virtual void ClearSiteLines() = 0;

  // Opens a popup window for a posting of site number `site`. `moreArrived` > 0 marks the last
  // window of a run that had more to announce than windows to open: the window tells how many
  // more postings went to the histories without one.
  virtual void ShowPopup(const PopupInfo& record, int32_t site, int32_t moreArrived) = 0;

  // Site `site`'s history, or with kEverySite any site's history or name, may have changed: the
  // history windows that show it bring themselves up to date once the change is done. Returns at
  // once and never fails.
  virtual void HistoryChanged(int32_t site) = 0;

  // The poll timer: an interval of 0 stops it. Resetting the ticks restarts the poll period.
  virtual void SetPollInterval(int32_t milliseconds) = 0;
  virtual void ResetPollTicks() = 0;

  // The program's open windows.
  virtual bool IsWindowOpen(intptr_t handle) = 0;
  virtual int32_t OpenWindowCount() = 0;
  // Closes every window but the site list and the options window.
  virtual void CloseOtherWindows() = 0;
};

// The installed platform; calling it with none installed is a programming error.
Platform& CurrentPlatform();
void InstallPlatform(Platform* platform);

}  // namespace tdw
