// Renders the program's windows with Japanese sample data into PNG files, so that a person can
// look at the real rendering (run it on an X display: scripts/screenshot does, under Xvfb).
// Usage: tdw_screenshot OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPixmap>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "client/site_list_line.h"
#include "core/globals.h"
#include "core/platform.h"
#include "screenshot_site_windows.h"
#include "screenshot_tray.h"
#include "ui/frm_about.h"
#include "ui/frm_option.h"
#include "ui/frm_pop_up.h"
#include "ui/frm_site_list.h"
#include "ui/qt_platform.h"

namespace {

using tdw::SiteEntry;

QWidget* SiteListWindow(tdw::QtPlatform& platform) {
  tdw::SiteTable = {
      SiteEntry{"たいどうぇるさぽーと", "support.tidewell.example/popup/tdwinfo.txt", 0, 1, 0, "",
                ""},
      SiteEntry{"海辺の雑貨店", "shop.example/popup.txt", 0, 1, 0, "", ""},
      SiteEntry{"Weather Report", "weather.example/info.txt", 0, 1, 1, "", ""},
      SiteEntry{"ｶﾀｶﾅ半角のサイト名ABC", "halfwidth.example/p.txt", 0, 1, 0, "", ""},
  };
  const char* dates[] = {"", "2026/12/19", "2026/11/02", "2026/12/20"};
  platform.ClearSiteLines();
  for (size_t i = 0; i < tdw::SiteTable.size(); ++i) {
    const SiteEntry& s = tdw::SiteTable[i];
    platform.AppendSiteLine(tdw::SiteListLine(s.name, s.address, dates[i], s.excluded));
  }
  tdw::frmSiteList& window = platform.SiteList();
  window.findChild<QListWidget*>(QStringLiteral("lstSite"))->setCurrentRow(1);
  window.show();
  return &window;
}

QWidget* OptionDialog(tdw::QtPlatform& platform) {
  tdw::Options =
      tdw::OptionSet{0, 1, 1, "proxy.example", "8080", "10", "/usr/share/sounds/Tidewell.wav", 1};
  platform.SiteList().OpenOptionDialog();
  return tdw::frmOption::Open();
}

QWidget* PopupWindow(tdw::QtPlatform&) {
  tdw::PopupInfo posting;
  posting.Subject = "年末年始の営業時間のお知らせ";
  posting.SendURL = "http://shop.example/news/2026-12.html";
  posting.Body =
      "いつも海辺の雑貨店をご利用いただきありがとうございます。\r\n"
      "12月30日から1月3日まではお休みをいただきます。\r\n"
      "ご注文は通常どおり承ります。～よいお年を～\r\n";
  const QWidgetList before = QApplication::topLevelWidgets();
  tdw::ShowPopup(posting, 1);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!before.contains(w)) return w;
  }
  return nullptr;
}

QWidget* VersionWindow(tdw::QtPlatform& platform) {
  platform.SiteList().OpenVersionWindow();
  return tdw::frmAbout::Open();
}

struct Shot {
  const char* file;
  std::function<QWidget*(tdw::QtPlatform&)> open;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (argc != 2) {
    std::fprintf(stderr, "usage: tdw_screenshot OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  tdw::QtPlatform platform;
  tdw::InstallPlatform(&platform);

  const std::vector<Shot> shots = {
      {"site_list.png", SiteListWindow},
      {"options.png", OptionDialog},
      {"popup.png", PopupWindow},
      {"about.png", VersionWindow},
      {"history.png", tdw::screenshot::HistoryWindow},
      {"site_add.png", tdw::screenshot::SiteDialogToAdd},
      {"site_edit.png", tdw::screenshot::SiteDialogToEdit},
  };
  int failures = 0;
  for (const Shot& shot : shots) {
    QWidget* window = shot.open(platform);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    const QString path = out.filePath(QString::fromLatin1(shot.file));
    if (window == nullptr || !window->grab().save(path)) {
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
