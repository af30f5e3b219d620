// Renders the program's windows into PNG files in one of its languages, with sample data of that
// language, so that a person can look at the real rendering (run it on an X display:
// scripts/screenshot does, under Xvfb, for each language).
// Usage: tdw_screenshot OUTPUT_FOLDER [ja|en]
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QListView>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/other_windows.h"
#include "client/site_list_line.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "screenshot_samples.h"
#include "screenshot_site_windows.h"
#include "screenshot_tray.h"
#include "storage/record_store.h"
#include "ui/desktop_notifications.h"
#include "ui/frm_about.h"
#include "ui/frm_option.h"
#include "ui/frm_pop_up.h"
#include "ui/frm_site_list.h"
#include "ui/language.h"
#include "ui/qt_platform.h"

namespace {

using tdw::screenshot::Samples;

using Render = std::function<QPixmap(tdw::QtPlatform&)>;
using Open = std::function<QWidget*(tdw::QtPlatform&)>;

QWidget* SiteListWindow(tdw::QtPlatform& platform, const Samples& samples) {
  tdw::SiteTable.clear();
  platform.ClearSiteLines();
  for (const tdw::screenshot::SampleSite& site : samples.sites) {
    tdw::SiteTable.push_back({site.name, site.address, false, true, site.excluded, "", ""});
    platform.AppendSiteLine(tdw::SiteListLine(site.name, site.address, site.date, site.excluded));
  }
  // A site that fails, and one backed off after failing again and again.
  platform.ShowSiteStatus(2, tdw::SiteMark::kFailing, "");
  platform.ShowSiteStatus(3, tdw::SiteMark::kBackedOff, "");
  // With their histories and arrivals, for the unread counts.
  tdw::screenshot::KeepSampleHistories(samples);
  tdw::frmSiteList& window = platform.SiteList();
  auto* list = window.findChild<QListView*>(QStringLiteral("lstSite"));
  list->setCurrentIndex(list->model()->index(1, 0));
  window.show();
  return &window;
}

// More sites than the list shows at once: its scroll bar takes room from the lines.
QWidget* FullSiteListWindow(tdw::QtPlatform& platform, const Samples& samples) {
  SiteListWindow(platform, samples);
  for (int copy = 0; copy < 3; ++copy) {
    for (const tdw::screenshot::SampleSite& site : samples.sites) {
      tdw::SiteTable.push_back({site.name, site.address, false, true, site.excluded, "", ""});
      platform.AppendSiteLine(tdw::SiteListLine(site.name, site.address, site.date, site.excluded));
    }
  }
  platform.ShowSiteStatus(14, tdw::SiteMark::kFailing, "");
  return &platform.SiteList();
}

QWidget* OptionDialog(tdw::QtPlatform& platform) {
  tdw::Options = tdw::OptionSet{
      false, true, true, "proxy.example", "8080", "10", "/usr/share/sounds/Tidewell.wav", true};
  tdw::SignIns["proxy proxy.example:8080"] = {"tidewell", "pr0xy-pass"};
  platform.SiteList().OpenOptionDialog();
  return tdw::frmOption::Open();
}

// The proxy option off, with the proxies of the environment told.
QWidget* OptionDialogWithEnvironmentProxy(tdw::QtPlatform& platform) {
  tdw::Options.useProxy = false;
  setenv("http_proxy", "http://ed:pw@proxy.corp.example:3128", 1);
  setenv("https_proxy", "http://ed:pw@proxy.corp.example:3128", 1);
  setenv("no_proxy", "localhost,127.0.0.1,.corp.example", 1);
  platform.SiteList().OpenOptionDialog();
  for (const char* name : {"http_proxy", "https_proxy", "no_proxy"}) unsetenv(name);
  return tdw::frmOption::Open();
}

// The window that `show` opened.
QWidget* NewWindowOf(const std::function<void()>& show) {
  const QWidgetList before = QApplication::topLevelWidgets();
  show();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!before.contains(w)) return w;
  }
  return nullptr;
}

// The popup window of the shop's posting; `moreArrived` > 0 makes it the last window of a full
// run.
QWidget* PopupWindowOf(const tdw::PopupInfo& posting, int32_t moreArrived) {
  return NewWindowOf(
      [&] { tdw::ShowPopup(posting, 1, std::vector<uint64_t>(static_cast<size_t>(moreArrived))); });
}

QWidget* VersionWindow(tdw::QtPlatform& platform) {
  platform.SiteList().OpenVersionWindow();
  return tdw::frmAbout::Open();
}

// Handling one event can post another, such as a layout or paint request after a show, so the
// queue is worked through repeatedly before a picture is taken.
void Settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

// The picture of the window that `open` shows; a null one when it shows none.
Render Grabbed(const Open& open) {
  return [open](tdw::QtPlatform& platform) {
    QWidget* window = open(platform);
    Settle();
    return window == nullptr ? QPixmap() : window->grab();
  };
}

// A message box as the program shows it, grabbed while it waits for its answer, then answered.
Render MessageBoxShot(const std::string& prompt, tdw::MessageStyle style) {
  return [prompt, style](tdw::QtPlatform& platform) {
    QPixmap picture;
    QTimer::singleShot(100, [&picture] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      picture = box->grab();
      box->done(QMessageBox::Cancel);
    });
    platform.MessageBox(prompt, style, tdw::kMessageCaption);
    return picture;
  };
}

// Two history windows opened one after the other, as they stand on the screen, with the other
// shots' windows out of their way.
QPixmap TwoHistoryWindows(const Samples& samples) {
  for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
  QWidget* first = tdw::screenshot::HistoryWindow(samples);
  QWidget* second = tdw::screenshot::HistoryWindow(samples);
  Settle();
  const QRect both = first->frameGeometry().united(second->frameGeometry());
  return QGuiApplication::primaryScreen()->grabWindow(0, both.x(), both.y(), both.width(),
                                                      both.height());
}

struct Shot {
  const char* file;
  Render render;
};

std::vector<Shot> Shots(const Samples& samples) {
  using tdw::screenshot::HistoryWindow;
  using tdw::screenshot::SiteDialogSettings;
  using tdw::screenshot::SiteDialogStatus;
  using tdw::screenshot::SiteDialogToAdd;
  using tdw::screenshot::SiteDialogToEdit;
  const auto& s = samples;
  return {
      {"site_list.png", Grabbed([&s](tdw::QtPlatform& p) { return SiteListWindow(p, s); })},
      {"site_list_full.png",
       Grabbed([&s](tdw::QtPlatform& p) { return FullSiteListWindow(p, s); })},
      // Before the history's shot, whose current line counts as read.
      {"arrivals.png",
       Grabbed([&s](tdw::QtPlatform&) { return tdw::screenshot::ArrivalsWindow(s); })},
      {"site_menu.png",
       [&s](tdw::QtPlatform& p) {
         SiteListWindow(p, s);
         return tdw::screenshot::SiteListWithMenu(p);
       }},
      {"options.png", Grabbed(OptionDialog)},
      {"options_environment_proxy.png", Grabbed(OptionDialogWithEnvironmentProxy)},
      {"popup.png", Grabbed([&s](tdw::QtPlatform&) { return PopupWindowOf(s.posting, 0); })},
      {"popup_more.png",
       Grabbed([&s](tdw::QtPlatform&) { return PopupWindowOf(s.posting, 2103); })},
      {"popup_enclosure.png",
       Grabbed([&s](tdw::QtPlatform&) { return PopupWindowOf(s.enclosurePosting, 0); })},
      {"popup_quiet_summary.png", Grabbed([](tdw::QtPlatform&) {
         return NewWindowOf([] { tdw::ShowSummaryPopup(tdw::HeldSummaryText(12, 1), [] {}); });
       })},
      {"about.png", Grabbed(VersionWindow)},
      {"history.png", Grabbed([&s](tdw::QtPlatform&) { return HistoryWindow(s); })},
      {"history_two.png", [&s](tdw::QtPlatform&) { return TwoHistoryWindows(s); }},
      {"site_add.png", Grabbed([&s](tdw::QtPlatform& p) { return SiteDialogToAdd(p, s); })},
      {"site_edit.png", Grabbed(SiteDialogToEdit)},
      {"site_settings.png", Grabbed([&s](tdw::QtPlatform& p) { return SiteDialogSettings(p, s); })},
      {"site_status.png", Grabbed([&s](tdw::QtPlatform& p) { return SiteDialogStatus(p, s); })},
      {"question.png",
       MessageBoxShot(tdw::Tr(tdw::kCloseWindowsToRemove), tdw::MessageStyle::kYesNoCancel)},
      {"error_long_path.png",
       MessageBoxShot(tdw::Tr(tdw::kTextNotFound, {s.missingFile}), tdw::MessageStyle::kStop)},
      {"no_notification_service.png",
       Grabbed([](tdw::QtPlatform&) { return NewWindowOf(tdw::TellNoNotificationService); })},
  };
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const bool english = argc == 3 && std::strcmp(argv[2], "en") == 0;
  if (argc < 2 || argc > 3 || (argc == 3 && !english && std::strcmp(argv[2], "ja") != 0)) {
    std::fprintf(stderr, "usage: tdw_screenshot OUTPUT_FOLDER [ja|en]\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const tdw::InterfaceLanguage language(
      english ? tdw::Language::kEnglish : tdw::Language::kJapanese, TDW_TRANSLATIONS_DIR);
  if (!language.loaded()) {
    std::fprintf(stderr, "the translation was not found in %s\n", TDW_TRANSLATIONS_DIR);
    return 1;
  }
  tdw::QtPlatform platform;
  tdw::InstallPlatform(&platform);

  const std::vector<Shot> shots =
      Shots(english ? tdw::screenshot::EnglishSamples() : tdw::screenshot::JapaneseSamples());
  int failures = 0;
  for (const Shot& shot : shots) {
    const QPixmap picture = shot.render(platform);
    const QString path = out.filePath(QString::fromLatin1(shot.file));
    if (picture.isNull() || !picture.save(path)) {
      std::fprintf(stderr, "could not render %s\n", shot.file);
      ++failures;
      continue;
    }
    std::printf("%s\n", path.toLocal8Bit().constData());
  }
  const QString tray = out.filePath(QStringLiteral("tray_menu.png"));
  if (tdw::screenshot::SaveTrayWithMenu(platform, tray)) {
    std::printf("%s\n", tray.toLocal8Bit().constData());
  } else {
    std::fprintf(stderr, "could not render tray_menu.png (is a tray running?)\n");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
