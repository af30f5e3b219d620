// Renders the program's windows with Japanese sample data into PNG files, so that a person can
// look at the real rendering (run it on an X display: scripts/screenshot does, under Xvfb).
// Usage: tdw_screenshot OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "client/site_list_line.h"
#include "core/enclosure.h"
#include "core/globals.h"
#include "core/messages.h"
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
      SiteEntry{"たいどうぇるさぽーと", "support.tidewell.example/popup/tdwinfo.txt", false, true,
                false, "", ""},
      SiteEntry{"海辺の雑貨店", "shop.example/popup.txt", false, true, false, "", ""},
      SiteEntry{"Weather Report", "weather.example/info.txt", false, true, true, "", ""},
      SiteEntry{"ｶﾀｶﾅ半角のサイト名ABC", "halfwidth.example/p.txt", false, true, false, "", ""},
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
  tdw::Options = tdw::OptionSet{
      false, true, true, "proxy.example", "8080", "10", "/usr/share/sounds/Tidewell.wav", true};
  platform.SiteList().OpenOptionDialog();
  return tdw::frmOption::Open();
}

// The popup window of a posting; `moreArrived` > 0 makes it the last window of a full run.
QWidget* PopupWindowOf(int32_t moreArrived) {
  tdw::PopupInfo posting;
  posting.Subject = "年末年始の営業時間のお知らせ";
  posting.SendURL = "http://shop.example/news/2026-12.html";
  posting.Body =
      "いつも海辺の雑貨店をご利用いただきありがとうございます。\r\n"
      "12月30日から1月3日まではお休みをいただきます。\r\n"
      "ご注文は通常どおり承ります。～よいお年を～\r\n";
  const QWidgetList before = QApplication::topLevelWidgets();
  tdw::ShowPopup(posting, 1, std::vector<uint64_t>(static_cast<size_t>(moreArrived)));
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!before.contains(w)) return w;
  }
  return nullptr;
}

QWidget* PopupWindow(tdw::QtPlatform&) { return PopupWindowOf(0); }

// A podcast's episode: the item's page and the enclosure it brings along.
QWidget* EnclosurePopupWindow(tdw::QtPlatform&) {
  tdw::PopupInfo posting;
  posting.Subject = "第42回 潮見町の夏祭りを振り返る";
  posting.SendURL = "https://radio.shiomi.example/episodes/42";
  tdw::KeepEnclosure(posting,
                     {"https://cdn.shiomi.example/audio/episode-42.mp3", "audio/mpeg", 24986239});
  posting.Kind = tdw::PostingKind::kSendURL;
  posting.Body =
      "今回は夏祭りの実行委員のお二人をお迎えしました。\r\n"
      "盆踊りの練習から当日の裏話まで、たっぷりお話を伺います。\r\n";
  const QWidgetList before = QApplication::topLevelWidgets();
  tdw::ShowPopup(posting, 1);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!before.contains(w)) return w;
  }
  return nullptr;
}
QWidget* LastPopupWindow(tdw::QtPlatform&) { return PopupWindowOf(2103); }

QWidget* VersionWindow(tdw::QtPlatform& platform) {
  platform.SiteList().OpenVersionWindow();
  return tdw::frmAbout::Open();
}

void Settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

// The picture of the window that `open` shows; a null one when it shows none.
std::function<QPixmap(tdw::QtPlatform&)> Grabbed(
    const std::function<QWidget*(tdw::QtPlatform&)>& open) {
  return [open](tdw::QtPlatform& platform) {
    QWidget* window = open(platform);
    Settle();
    return window == nullptr ? QPixmap() : window->grab();
  };
}

// A message box as the program shows it, grabbed while it waits for its answer, then answered.
std::function<QPixmap(tdw::QtPlatform&)> MessageBoxShot(const char* prompt,
                                                        tdw::MessageStyle style) {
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

// Two history windows opened one after the other, as they stand on the screen.
QPixmap TwoHistoryWindows(tdw::QtPlatform& platform) {
  QWidget* first = tdw::screenshot::HistoryWindow(platform);
  QWidget* second = tdw::screenshot::HistoryWindow(platform);
  Settle();
  const QRect both = first->frameGeometry().united(second->frameGeometry());
  return QGuiApplication::primaryScreen()->grabWindow(0, both.x(), both.y(), both.width(),
                                                      both.height());
}

struct Shot {
  const char* file;
  std::function<QPixmap(tdw::QtPlatform&)> render;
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
      {"site_list.png", Grabbed(SiteListWindow)},
      {"options.png", Grabbed(OptionDialog)},
      {"popup.png", Grabbed(PopupWindow)},
      {"popup_more.png", Grabbed(LastPopupWindow)},
      {"popup_enclosure.png", Grabbed(EnclosurePopupWindow)},
      {"about.png", Grabbed(VersionWindow)},
      {"history.png", Grabbed(tdw::screenshot::HistoryWindow)},
      {"history_two.png", TwoHistoryWindows},
      {"site_add.png", Grabbed(tdw::screenshot::SiteDialogToAdd)},
      {"site_edit.png", Grabbed(tdw::screenshot::SiteDialogToEdit)},
      {"question.png",
       MessageBoxShot("サイトを削除する為、全ての履歴とポップアップ情報とサイト情報のウインドウを"
                      "閉じます。よろしいですか?",
                      tdw::MessageStyle::kYesNoCancel)},
      {"error_long_path.png",
       MessageBoxShot("/home/tidewell-user/.local/share/applications/tidewell-client-1.14/dat/"
                      "MSG海辺の雑貨店のとても長い名前のサイト.HEDが見つかりません。",
                      tdw::MessageStyle::kStop)},
  };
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
