#include "ui/tray_icon.h"

#include <string>

#include "core/globals.h"
#include "ui/frm_site_list.h"
#include "ui/program_icon.h"
#include "ui/qt_text.h"

namespace tdw {

QString TrayTipText() { return Q(std::string(kProductName) + " " + VersionText()); }

TrayIcon::TrayIcon(frmSiteList& window, QMenu* menu) : window_(window), icon_(ProgramIcon()) {
  // The desktop pops the menu up on a right click (Context) itself.
  icon_.setContextMenu(menu);
  connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::Activated);
}

void TrayIcon::Add() {
  icon_.setToolTip(TrayTipText());
  icon_.show();
}

void TrayIcon::Remove() { icon_.hide(); }

void TrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::Trigger) window_.mnuSiteList_Click();
}

}  // namespace tdw
