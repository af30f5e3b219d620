// The tray with the program's icon and its menu open, for tdw_screenshot: a picture of the top
// right corner of the screen, where scripts/screenshot has trayer show its tray.
#pragma once

#include <QString>

#include "ui/qt_platform.h"

namespace tdw::screenshot {

// Saves the picture to `path`; false when the display has no tray or the picture was not saved.
bool SaveTrayWithMenu(QtPlatform& platform, const QString& path);

}  // namespace tdw::screenshot
