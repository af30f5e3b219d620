// The client in this process from start-up to popup windows: a temporary program folder whose
// site store holds a site served by a loopback HTTP server, the real windows offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

#include "client/built_in_site.h"
#include "client/site_list_line.h"
#include "client/start_up_loading.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "qt_app_test.h"
#include "storage/message_store.h"
#include "storage/option_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "support/loopback_http_server.h"
#include "ui/frm_site_list.h"
#include "ui/start_up.h"

namespace tdw::test {
namespace {

// Two postings, the newer first as sites write them.
constexpr const char* kPopupFile =
    "Subject:新製品のお知らせ\r\n"
    "UpdateDateTime:2026/12/19 09:30:00\r\n"
    "SendURL:http://shop.example/new\r\n"
    "\r\n"
    "新しい製品が出ました。\r\n"
    "\x01\r\n"
    "Subject:開店しました\r\n"
    "UpdateDateTime:2026/12/18 08:00:00\r\n"
    "\r\n"
    "よろしくお願いします。\r\n";

class ReceiveEndToEndTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    server.Serve("/popup.txt", HttpReply(200, Cp932Encode(kPopupFile)));
    CreateStoreFile(kSiteStoreHeader);
    CreateStoreFile(kSiteStoreArchive);
    SiteEntry builtIn = BuiltInSite();
    builtIn.excluded = 1;  // the maker's site is not on this machine's loopback
    WriteSite(builtIn, 0);
    WriteSite(SiteEntry{"お店", server.host() + "/popup.txt", 0, 1, 0, "", ""}, 1);
    wav = WriteFile("Tidewell.wav", "RIFF");
    CreateOptionStore();
    WriteOptions(OptionSet{0, 0, 1, "", "", "10", wav, 1});
    ASSERT_TRUE(RunStartUp(qt));
  }

  QAction* TrayItem(const char* name) {
    return Child<QMenu>(&qt.SiteList(), "mnuTaskRight")
        ->findChild<QAction*>(QString::fromLatin1(name));
  }

  std::vector<QWidget*> Popups() {
    std::vector<QWidget*> popups;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("frmPopUp") && w->isVisible()) popups.push_back(w);
    }
    return popups;
  }

  LoopbackHttpServer server;
  std::string wav;
};

TEST_F(ReceiveEndToEndTest, ReceivingAllSitesFromTheTrayMenuPopsUpEveryNewPosting) {
  ASSERT_NE(TrayItem("mnuReloadALL"), nullptr);
  TrayItem("mnuReloadALL")->trigger();
  ProcessEvents();

  EXPECT_EQ(server.Hits("/popup.txt"), 1);
  EXPECT_EQ(platform.soundsPlayed, std::vector<std::string>{wav});
  const std::vector<QWidget*> popups = Popups();
  ASSERT_EQ(popups.size(), 2u);
  QStringList subjects;
  for (QWidget* popup : popups) {
    EXPECT_EQ(Child<QLineEdit>(popup, "txtSiteName")->text(), QStringLiteral("お店"));
    const QString subject = Child<QLineEdit>(popup, "txtSubject")->text();
    subjects << subject;
    auto* address = Child<QLineEdit>(popup, "txtURL");
    if (subject == QStringLiteral("新製品のお知らせ")) {
      EXPECT_TRUE(address->isVisible());
      EXPECT_EQ(address->text(), QStringLiteral("http://shop.example/new"));
      EXPECT_EQ(Child<QPlainTextEdit>(popup, "txtBody")->toPlainText(),
                QStringLiteral("新しい製品が出ました。\n"));
    } else {
      EXPECT_FALSE(address->isVisible());
    }
  }
  subjects.sort();
  EXPECT_EQ(subjects,
            QStringList({QStringLiteral("新製品のお知らせ"), QStringLiteral("開店しました")}));

  // Stored oldest first; the site's line shows the newest date.
  PopupInfo first, second;
  ASSERT_EQ(ReadMessage(first, 0, 1), 0);
  ASSERT_EQ(ReadMessage(second, 1, 1), 0);
  EXPECT_EQ(first.Subject, "開店しました");
  EXPECT_EQ(second.Subject, "新製品のお知らせ");
  EXPECT_EQ(
      Child<QListWidget>(&qt.SiteList(), "lstSite")->item(1)->text(),
      QString::fromStdString(SiteListLine("お店", server.host() + "/popup.txt", "2026/12/19", 0)));
  EXPECT_FALSE(platform.busy);
}

TEST_F(ReceiveEndToEndTest, TheSixtiethPollTickPollsEverySite) {
  frmSiteList& window = qt.SiteList();
  for (int tick = 1; tick < 60; ++tick) window.timLoadNews_Timer();
  EXPECT_EQ(server.Hits("/popup.txt"), 0);
  window.timLoadNews_Timer();
  ProcessEvents();
  EXPECT_EQ(server.Hits("/popup.txt"), 1);
  EXPECT_EQ(Popups().size(), 2u);
  EXPECT_EQ(Child<QTimer>(&window, "timLoadNews")->interval(), 10000);
}

}  // namespace
}  // namespace tdw::test
