// The history window and the site dialog with sample data, for tdw_screenshot. Each opens its
// window on the sites the site list shot has put into SiteTable and returns it.
#pragma once

#include <QWidget>

#include "screenshot_samples.h"
#include "ui/qt_platform.h"

namespace tdw::screenshot {

QWidget* HistoryWindow(const Samples& samples);
QWidget* SiteDialogToAdd(QtPlatform& platform, const Samples& samples);
QWidget* SiteDialogToEdit(QtPlatform& platform);

}  // namespace tdw::screenshot
