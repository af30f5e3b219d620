/*
 * Takes pictures of menus from the screen itself, because a menu is a window of its own and
 * grabbing the site list's widget would leave it out. Both functions open the menu with popup(),
 * which returns at once, let events run while the display draws, grab a rectangle around it and
 * hide it again.
 */
#include "screenshot_tray.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>

#include "core/globals.h"
#include "ui/frm_site_list.h"

namespace tdw::screenshot {

namespace {

// Handles events for the whole time instead of sleeping, since the windows are painted by those
// events.
void LetTheDisplayCatchUp(int milliseconds) {
  const QDeadlineTimer end(milliseconds);
  while (!end.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace

bool SaveTrayWithMenu(QtPlatform& platform, const QString& path) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  // The other shots' windows would stand behind the menu.
  for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
  frmSiteList& window = platform.SiteList();
  window.AddTrayIcon();
  LetTheDisplayCatchUp(1000);

  // The tray's panel is one icon high, and the menu opens below the icon as a right click does.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  constexpr int kPanel = 24;
  auto* menu = window.findChild<QMenu*>(QStringLiteral("mnuTaskRight"));
  if (menu == nullptr) return false;
  menu->popup(QPoint(screen.right() - kPanel, kPanel));
  LetTheDisplayCatchUp(500);
  // Read only now, because Qt moves a menu that would not fit on the screen.
  const QRect place = menu->geometry();
  // With a menu from x 1100 down to y 200 on a screen ending at x 1279, this spans (1084, 0) to
  // (1279, 208), panel included.
  const QRect corner(QPoint(place.left() - 16, 0), QPoint(screen.right(), place.bottom() + 8));
  const bool saved = QGuiApplication::primaryScreen()
                         ->grabWindow(0, corner.x(), corner.y(), corner.width(), corner.height())
                         .save(path);
  menu->hide();
  window.RemoveTrayIcon();
  return saved;
}

// Expects the site list to be shown already; gives a null picture if the menu or list is not
// found.
QPixmap SiteListWithMenu(QtPlatform& platform) {
  frmSiteList& window = platform.SiteList();
  auto* menu = window.findChild<QMenu*>(QStringLiteral("mnuSite"));
  auto* list = window.findChild<QWidget*>(QStringLiteral("lstSite"));
  if (menu == nullptr || list == nullptr) return {};
  LetTheDisplayCatchUp(300);
  menu->popup(list->mapToGlobal(QPoint(list->width() / 3, list->height() / 3)));
  LetTheDisplayCatchUp(500);
  const QRect both = window.frameGeometry().united(menu->geometry());
  const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0, both.x(), both.y(),
                                                                       both.width(), both.height());
  menu->hide();
  return picture;
}

}  // namespace tdw::screenshot
