// The Platform port on Qt Widgets: message boxes, events, the pointer, the shell, sound, and the
// windows of the program. It owns the site list window, which it creates when first needed.
// Install it once QApplication exists; it must outlive every window. User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include "core/platform.h"

class QSoundEffect;
class QTimer;
class QWidget;

namespace tdw {

class DesktopNotifications;
class frmSiteList;

class QtPlatform : public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;

  // The site list window, created hidden when it does not exist yet.
  frmSiteList& SiteList();
  bool HasSiteList() const { return siteList_ != nullptr; }

  std::optional<std::string> AskPassword(const std::string& prompt,
                                         const std::string& caption) override;
  MessageAnswer MessageBox(const std::string& prompt, MessageStyle style,
                           const std::string& caption) override;
  void DoEvents() override;
  void WaitForEvents() override;
  void WakeUp() override;
  void BusyPointer(bool on) override;
  void ShellOpen(const std::string& target) override;
  void PlaySound(const std::string& path) override;

  void AppendSiteLine(const std::string& text) override;
  void ReplaceSiteLines(const std::vector<SiteLine>& lines) override;
  void ShowSiteStatus(int32_t index, SiteMark mark, const std::string& tip) override;
  void RemoveSiteLine(int32_t index) override;
  int32_t SiteLineCount() override;
  void ClearSiteLines() override;

  // Announces in the program's own window or as a desktop notification, as PopupOptions.mode
  // and the desktop decide (PopupsGoToDesktop, ui/desktop_notifications.h).
  void ShowPopup(const PopupInfo& record, int32_t site,
                 const std::vector<uint64_t>& unshown) override;
  int32_t OpenAnnouncementCount() override;
  bool TellOfMoreArrivals(const std::vector<uint64_t>& postings) override;
  bool FullScreenActive() override;
  void ShowHeldSummary(const HeldAnnouncements& held) override;
  void HistoryChanged(int32_t site) override;
  void ArrivalsChanged(int32_t site) override;

  void SetPollInterval(int32_t milliseconds) override;
  void ResetPollTicks() override;

  bool IsWindowOpen(intptr_t handle) override;
  int32_t OpenWindowCount() override;
  void CloseOtherWindows() override;

  // The client of the desktop's notification service, on the session bus.
  DesktopNotifications& Notifications();

 private:
  void PlayNow(const std::string& path);

  std::unique_ptr<frmSiteList> siteList_;
  std::unique_ptr<QSoundEffect> sound_;
  std::unique_ptr<DesktopNotifications> notifications_;
  // Looks every few seconds whether a quiet time that holds announcements is over.
  std::unique_ptr<QTimer> quietCheck_;
  // The arrival sound of the announcement that follows it, which a notification service plays.
  std::string pendingSound_;
};

// The text of the summary of what arrived while announcements were held.
QString HeldSummaryText(int32_t postings, int32_t notices);

// The program's other open windows: every visible window but the site list, the options window
// and `asking` (the window whose command closes them; nullptr when none).
QList<QWidget*> OtherWindows(const QWidget* asking);

// The text of a message box with a zero-width space after every slash and backslash and within
// every long run of characters without a blank, so that a long path or address wraps like the words
// around it instead of widening the box until it clips.
QString BreakableText(const QString& text);

// What xdg-open is given for a shell target: a bare mail address becomes a mailto: address.
std::string ShellOpenArgument(const std::string& target);

}  // namespace tdw
