// The history window and the site dialog with Japanese sample data, for tdw_screenshot. Each
// opens its window on the sites the site list shot has put into SiteTable and returns it.
#pragma once

#include <QWidget>

#include "ui/qt_platform.h"

namespace tdw::screenshot {

QWidget* HistoryWindow(QtPlatform& platform);
QWidget* SiteDialogToAdd(QtPlatform& platform);
QWidget* SiteDialogToEdit(QtPlatform& platform);

}  // namespace tdw::screenshot
