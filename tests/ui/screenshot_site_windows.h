// The history window and the site dialog with sample data, for tdw_screenshot. Each opens its
// window on the sites the site list shot has put into SiteTable and returns it.
#pragma once

#include <QWidget>

#include "screenshot_samples.h"
#include "ui/qt_platform.h"

namespace tdw::screenshot {

// A data folder for the shots, made once: the histories of the sites of SiteTable, the shop's with
// its sample history, and the sample arrivals in them, the read ones marked read.
void KeepSampleHistories(const Samples& samples);

QWidget* HistoryWindow(const Samples& samples);
// The arrivals window on every sample arrival, the newest line current.
QWidget* ArrivalsWindow(const Samples& samples);
QWidget* SiteDialogToAdd(QtPlatform& platform, const Samples& samples);
QWidget* SiteDialogToEdit(QtPlatform& platform);
// The dialog on the shop's own settings (its second page) and on its fetch status (the third).
QWidget* SiteDialogSettings(QtPlatform& platform, const Samples& samples);
QWidget* SiteDialogStatus(QtPlatform& platform, const Samples& samples);

}  // namespace tdw::screenshot
