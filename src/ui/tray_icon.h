// The program's icon in the tray: a left click shows the site list window, a right click pops up
// the tray menu. When the desktop has no tray the program goes on without one. Owned by the site
// list window, which must outlive it, as must the menu.
#pragma once

#include <QObject>
#include <QSystemTrayIcon>

#include <cstdint>

class QMenu;

namespace tdw {

class frmSiteList;

class TrayIcon : public QObject {
 public:
  TrayIcon(frmSiteList& window, QMenu* menu);

  // Shows the icon with its tip (TrayTipText).
  void Add();
  void Remove();
  QString ToolTip() const { return icon_.toolTip(); }
  // The tip tells how many postings are unread, and the icon shows the number on it.
  void ShowUnread(int32_t unread);
  int32_t UnreadShown() const { return unread_; }

  // A left click (Trigger) shows the site list window; the desktop opens the menu itself.
  void Activated(QSystemTrayIcon::ActivationReason reason);

 private:
  frmSiteList& window_;
  QSystemTrayIcon icon_;
  int32_t unread_ = 0;
};

// The icon's tip: the product name and the version, and below them how many postings are unread
// when some are.
QString TrayTipText(int32_t unread = 0);

// The program's icon with `unread` on it (up to 99, "99+" beyond); the plain icon for none.
QIcon UnreadIcon(int32_t unread);

}  // namespace tdw
