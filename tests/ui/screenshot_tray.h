// The program's pop-up menus as they stand on the screen, for tdw_screenshot: the tray with the
// program's icon and its menu open (the top right corner of the screen, where scripts/screenshot
// has trayer show its tray), and the site list with its site menu open.
#pragma once

#include <QPixmap>
#include <QString>

#include "ui/qt_platform.h"

namespace tdw::screenshot {

// Saves the picture to `path`; false when the display has no tray or the picture was not saved.
bool SaveTrayWithMenu(QtPlatform& platform, const QString& path);

// The site list window, shown and filled, with its site menu open on the list as a click there
// opens it; a null picture when the menu could not be found.
QPixmap SiteListWithMenu(QtPlatform& platform);

}  // namespace tdw::screenshot
