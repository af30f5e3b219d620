// The one door from program logic to the desktop. The ui layer implements it with Qt; tests use
// the scripted fake of tests/support. Exactly one platform is installed at a time, and it must
// outlive every call made through it. User-interface thread only, but for WakeUp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"

namespace tdw {

// The buttons and icon of a message box: OK alone without an icon; OK with the stop icon; a
// question with Yes, No and Cancel; a question with Yes and No; OK with the exclamation or the
// information icon.
enum class MessageStyle { kOk, kStop, kYesNoCancel, kYesNo, kExclamation, kInformation };
// The button that closed a message box.
enum class MessageAnswer { kOk, kCancel, kYes, kNo };

// The mark a site's line bears for its fetch status: none while it answers, one while it fails, and
// another once it is backed off (asked less and less often).
enum class SiteMark { kNone, kFailing, kBackedOff };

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
  virtual MessageAnswer MessageBox(const std::string& prompt, MessageStyle style,
                                   const std::string& caption) = 0;
  // A modal box asking for a password, typed hidden, that keeps the event loop turning; none when
  // the user cancelled it.
  virtual std::optional<std::string> AskPassword(const std::string& prompt,
                                                 const std::string& caption) = 0;
  // One turn of the event loop: handles the window events and timers that are due, then returns.
  virtual void DoEvents() = 0;
  // A turn that waits: handles window events as DoEvents does, first sleeping until one is due or
  // WakeUp is called. Returns after a turn that handled something, or once woken; the caller then
  // looks again at what it waits for.
  virtual void WaitForEvents() = 0;
  // Any thread: ends the WaitForEvents under way, or the next one at once when none is.
  virtual void WakeUp() = 0;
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
  // Line i's status: its mark, and the text its tool tip shows. An index without a line is
  // passed over.
  virtual void ShowSiteStatus(int32_t index, SiteMark mark, const std::string& tip) = 0;

  // Opens a popup window for a posting of site number `site`. `unshown` names (by their digests,
  // client/arrivals.h) the postings of the run that went to the histories without a window of
  // their own and that this window tells of: it says how many and opens the arrivals window on
  // exactly them.
  virtual void ShowPopup(const PopupInfo& record, int32_t site,
                         const std::vector<uint64_t>& unshown) = 0;
  // The popup windows that announcements opened and that are open now (not those the user opened
  // to read a posting): the popup cap counts them.
  virtual int32_t OpenAnnouncementCount() = 0;
  // Adds these postings (their digests) to those the newest open announcement window tells of and
  // opens the arrivals window on; false when no such window is open.
  virtual bool TellOfMoreArrivals(const std::vector<uint64_t>& postings) = 0;

  // True while the desktop's active window fills the screen (a film, a game, a presentation);
  // false when none does, or when the desktop does not tell.
  virtual bool FullScreenActive() = 0;
  // Tells, in one popup, what arrived while the announcements were held for a quiet time: the
  // held postings and notices, all in the histories; it opens the arrivals window on the postings.
  virtual void ShowHeldSummary(const HeldAnnouncements& held) = 0;

  // Site `site`'s history, or with kEverySite any site's history or name, may have changed: the
  // history windows that show it bring themselves up to date once the change is done. Returns at
  // once and never fails.
  virtual void HistoryChanged(int32_t site) = 0;
  // Site `site`'s arrivals or their unread state (kEverySite: any site's) changed: what shows the
  // unread counts and the arrivals brings itself up to date once the change is done. Returns at
  // once and never fails.
  virtual void ArrivalsChanged(int32_t site) = 0;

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
