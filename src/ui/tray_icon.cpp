/*
 * Shows the program in the system tray, with the count of unread postings in the tool tip and as a
 * badge on the icon. TrayIcon keeps the last count it was given, and ShowUnread redraws only when
 * that count changes. Add takes the tool tip from the same count, so the count may be set before
 * the icon is shown. A click is passed on to the site list window.
 */
#include "ui/tray_icon.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <string>

#include "core/globals.h"
#include "ui/frm_site_list.h"
#include "ui/program_icon.h"
#include "ui/qt_text.h"

namespace tdw {

QString TrayTipText(int32_t unread) {
  QString tip = Q(std::string(kProductName) + " " + VersionText());
  if (unread > 0)
    tip += "\n" + QCoreApplication::translate("TrayIcon", "未読 %n 件", nullptr, unread);
  return tip;
}

QIcon UnreadIcon(int32_t unread) {
  if (unread <= 0) return ProgramIcon();
  constexpr int kMostShown = 99;
  // 99 is still written out; from 100 on the badge reads "99+".
  const QString text = unread > kMostShown ? QStringLiteral("99+") : QString::number(unread);
  QIcon icon;
  // The badge is drawn anew at each size instead of being scaled, so that the number stays
  // legible. At 16 pixels the font is 9 high and the badge 10; at 64 they are 36 and 40.
  for (const int size : {16, 22, 24, 32, 48, 64}) {
    QPixmap pixmap = ProgramIcon().pixmap(size, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(8, size * 9 / 16));
    painter.setFont(font);
    // A badge in the lower right corner, as wide as the number needs.
    const int height = std::max(9, size * 5 / 8);
    // At least as wide as high, so a single digit gets a round badge, and never wider than the
    // icon.
    const int width =
        std::min(size, std::max(height, QFontMetrics(font).horizontalAdvance(text) + 4));
    const QRect badge(size - width, size - height, width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd0, 0x20, 0x20));
    painter.drawRoundedRect(badge, height / 2.0, height / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, text);
    // Painting must be finished before the icon takes the pixmap.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// The tray icon does not take ownership of `menu`, which has to outlive it or be deleted
// elsewhere.
TrayIcon::TrayIcon(frmSiteList& window, QMenu* menu) : window_(window), icon_(ProgramIcon()) {
  // The desktop pops the menu up on a right click (Context) itself.
  icon_.setContextMenu(menu);
  connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::Activated);
}

void TrayIcon::Add() {
  icon_.setToolTip(TrayTipText(unread_));
  icon_.show();
}

void TrayIcon::Remove() { icon_.hide(); }

void TrayIcon::ShowUnread(int32_t unread) {
  if (unread == unread_) return;
  unread_ = unread;
  icon_.setToolTip(TrayTipText(unread));
  icon_.setIcon(UnreadIcon(unread));
}

void TrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
  // Trigger is the plain click; the other reasons are ignored.
  if (reason == QSystemTrayIcon::Trigger) window_.mnuSiteList_Click();
}

}  // namespace tdw
