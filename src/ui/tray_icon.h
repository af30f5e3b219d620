// The program's icon in the tray: a left click shows the site list window, a right click pops up
// the tray menu. When the desktop has no tray the program goes on without one. Owned by the site
// list window, which must outlive it, as must the menu.
#pragma once

#include <QObject>
#include <QSystemTrayIcon>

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

  // A left click (Trigger) shows the site list window; the desktop opens the menu itself.
  void Activated(QSystemTrayIcon::ActivationReason reason);

 private:
  frmSiteList& window_;
  QSystemTrayIcon icon_;
};

// The icon's tip: the product name and the version.
QString TrayTipText();

}  // namespace tdw
