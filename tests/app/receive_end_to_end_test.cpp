// The client in this process from start-up to popup windows: a temporary program folder whose
// site store holds a site served by a loopback HTTP server, the real windows offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "client/built_in_site.h"
#include "client/site_list_line.h"
#include "client/start_up_loading.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "qt_app_test.h"
#include "startable_data_folder.h"
#include "storage/message_store.h"
#include "storage/option_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "support/japan_time_zone.h"
#include "support/loopback_http_server.h"
#include "ui/frm_site_list.h"
#include "ui/start_up.h"

namespace tdw::test {
namespace {

// Runs the client's start-up inside the test process on stores written beforehand. Site 0 is the
// built-in one, excluded from receiving, and site 1 is the shop on the loopback server; the tests
// use these numbers as indexes into the site list and the message files.
class ReceiveEndToEndTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    server.Serve("/popup.txt", HttpReply(200, Cp932Encode(kShopPopupFile)));
    CreateStoreFile(kSiteStoreHeader);
    CreateStoreFile(kSiteStoreArchive);
    SiteEntry builtIn = BuiltInSite();
    builtIn.excluded = true;  // the maker's site is not on this machine's loopback
    WriteSite(builtIn, 0);
    WriteSite(SiteEntry{"お店", server.host() + "/popup.txt", false, true, false, "", ""}, 1);
    // Four bytes are enough, as the tests compare no more than the path that ends up in
    // platform.soundsPlayed.
    wav = WriteFile("Tidewell.wav", "RIFF");
    CreateOptionStore();
    WriteOptions(OptionSet{false, false, true, "", "", "10", wav, true});
    // Start-up comes last because the stores, the options and the served file have to be in place
    // before it.
    ASSERT_TRUE(RunStartUp(qt));
  }

  // Finds an entry of the tray menu by its object name; null when the menu has none of that name.
  QAction* TrayItem(const char* name) {
    return Child<QMenu>(&qt.SiteList(), "mnuTaskRight")
        ->findChild<QAction*>(QString::fromLatin1(name));
  }

  // Collects the popup windows by object name among the application's top-level widgets. Hidden
  // ones are left out, and the order is not defined, so callers must not rely on it.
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
  // One sound for the whole receive, although two windows come up.
  EXPECT_EQ(platform.soundsPlayed, std::vector<std::string>{wav});
  const std::vector<QWidget*> popups = Popups();
  ASSERT_EQ(popups.size(), 2u);
  // Gathered and sorted before comparing, since the windows come in no fixed order. The sort goes
  // by code unit, which puts 新 (U+65B0) before 開 (U+958B).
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
      // The older posting sends no address, so its address box must not show.
      EXPECT_FALSE(address->isVisible());
    }
  }
  subjects.sort();
  EXPECT_EQ(subjects,
            QStringList({QStringLiteral("新製品のお知らせ"), QStringLiteral("開店しました")}));

  // Stored oldest first; the site's line shows the newest date.
  PopupInfo first, second;
  // The arguments are the entry's number and then the site's: entries 0 and 1 of site 1.
  ASSERT_EQ(ReadMessage(first, 0, 1), 0);
  ASSERT_EQ(ReadMessage(second, 1, 1), 0);
  EXPECT_EQ(first.Subject, "開店しました");
  EXPECT_EQ(second.Subject, "新製品のお知らせ");
  EXPECT_EQ(
      LinesOf(Child<QListView>(&qt.SiteList(), "lstSite"))[1],
      QString::fromStdString(SiteListLine("お店", server.host() + "/popup.txt", "2026/12/19", 0)));
  EXPECT_FALSE(platform.busy);
}

// Calls the timer's slot directly instead of waiting. With the reload time of 10 set above, the
// interval is 10000 ms, so 60 ticks make 600 seconds, ten minutes.
TEST_F(ReceiveEndToEndTest, TheSixtiethPollTickPollsEverySite) {
  frmSiteList& window = qt.SiteList();
  // Runs 59 ticks, one short of a poll; the count must still be 0 after them.
  for (int tick = 1; tick < 60; ++tick) window.timLoadNews_Timer();
  EXPECT_EQ(server.Hits("/popup.txt"), 0);
  window.timLoadNews_Timer();
  ProcessEvents();
  EXPECT_EQ(server.Hits("/popup.txt"), 1);
  EXPECT_EQ(Popups().size(), 2u);
  EXPECT_EQ(Child<QTimer>(&window, "timLoadNews")->interval(), 10000);
}

// A blog's home page and its feed: eight items an hour apart, the newest first.
std::string BlogFeed() {
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
      "<title>潮見ブログ</title><link>http://blog.example/</link>";
  // Counts down so that the newest item comes first. The hour is written as "0" and the number,
  // from 08:00 to 01:00, which holds for single digits only.
  for (int n = 8; n >= 1; --n) {
    const std::string number = std::to_string(n);
    // The description is HTML escaped inside XML: once unescaped it reads <p>本文 8</p>, which the
    // popup is expected to show as plain text with a line end.
    feed += "<item><title>記事 " + number + "</title><link>http://blog.example/" + number +
            "</link><pubDate>Mon, 01 Jul 2024 0" + number +
            ":00:00 +0900</pubDate><description>&lt;p&gt;本文 " + number +
            "&lt;/p&gt;</description></item>";
  }
  return feed + "</channel></rss>";
}

TEST_F(ReceiveEndToEndTest, AHomePageAddedThroughTheSiteDialogPopsUpItsFeedsNewestItems) {
  // The date depends on the zone: item 8, at 08:00 +0900, is 23:00 on 30 June in UTC, so a machine
  // on UTC would show 2024/06/30 instead of the 2024/07/01 expected at the end.
  const JapanTimeZone zone;  // the items' dates in local time, as the list line shows them
  // The page names its feed by a relative address, so "feed.xml" has to be resolved against /blog/
  // to reach the second file served.
  server.Serve("/blog/", HttpReply(200,
                                   "<!DOCTYPE html><html><head><title>Blog</title>"
                                   "<link rel=\"alternate\" type=\"application/rss+xml\" "
                                   "href=\"feed.xml\"></head><body>Hello</body></html>",
                                   {"Content-Type: text/html; charset=utf-8"}));
  server.Serve("/blog/feed.xml", HttpReply(200, BlogFeed()));
  auto* add = qt.SiteList().findChild<QAction*>(QStringLiteral("mnuSiteAdd"));
  ASSERT_NE(add, nullptr);
  add->trigger();
  ProcessEvents();
  QWidget* dialog = OpenWindow("frmSite");
  ASSERT_NE(dialog, nullptr);
  // Only the address is typed; the name checked below is the title of the feed's channel.
  QTest::keyClicks(Child<QLineEdit>(dialog, "txtSiteURL"),
                   QString::fromStdString(server.host() + "/blog/"));

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  ProcessEvents();

  EXPECT_EQ(OpenWindow("frmSite"), nullptr);
  ASSERT_EQ(SiteTable.size(), 3u);
  const std::string feedAddress = server.host() + "/blog/feed.xml";
  EXPECT_EQ(SiteTable[2].address, feedAddress);
  EXPECT_EQ(SiteTable[2].name, "潮見ブログ");
  const QStringList lines = LinesOf(Child<QListView>(&qt.SiteList(), "lstSite"));
  ASSERT_EQ(lines.size(), 3);
  // The date is empty because adding the site has not stored any of its items yet.
  EXPECT_EQ(lines[2], QString::fromStdString(SiteListLine("潮見ブログ", feedAddress, "", 0)));

  TrayItem("mnuReloadALL")->trigger();
  ProcessEvents();

  // The same receive also brings the shop's two popups, so the blog's are picked out by site name.
  std::vector<QWidget*> blog;
  for (QWidget* popup : Popups()) {
    if (Child<QLineEdit>(popup, "txtSiteName")->text() == QStringLiteral("潮見ブログ")) {
      blog.push_back(popup);
    }
  }
  ASSERT_EQ(blog.size(), 3u) << "the newest three of eight";
  int noted = 0;
  QPushButton* newestMore = nullptr;
  for (QWidget* popup : blog) {
    const QString subject = Child<QLineEdit>(popup, "txtSubject")->text();
    EXPECT_TRUE(subject == QStringLiteral("記事 8") || subject == QStringLiteral("記事 7") ||
                subject == QStringLiteral("記事 6"))
        << subject.toStdString();
    // Drops the two characters of 記事 and the space: "記事 8" leaves "8", from which the address and
    // the body are derived.
    const QString number = subject.mid(3);
    EXPECT_EQ(Child<QLineEdit>(popup, "txtURL")->text(), "http://blog.example/" + number);
    EXPECT_EQ(Child<QPlainTextEdit>(popup, "txtBody")->toPlainText(), "本文 " + number + "\n");
    auto* more = Child<QPushButton>(popup, "cmdMore");
    // isHidden tells whether the button itself was hidden, whatever the state of its window. Just
    // the newest item's popup may show it, with the rest counted: 8 items less 3 windows leaves 5.
    if (!more->isHidden()) {
      ++noted;
      newestMore = more;
      EXPECT_EQ(subject, QStringLiteral("記事 8"));
      EXPECT_EQ(more->text(), QStringLiteral("ほかに 5 件の新着"));
    }
  }
  // Fatal, because the click below needs the button found in the loop.
  ASSERT_EQ(noted, 1);
  // The line opens the arrivals window on the five that got no window, and on nothing else.
  QTest::mouseClick(newestMore, Qt::LeftButton);
  ProcessEvents();
  QWidget* arrivals = OpenWindow("frmArrivals");
  ASSERT_NE(arrivals, nullptr);
  QStringList listed;
  // The iterator walks the whole tree; rows without a parent are top-level ones, not postings, and
  // are passed over.
  for (QTreeWidgetItemIterator it(Child<QTreeWidget>(arrivals, "tvwArrivals")); *it; ++it) {
    if ((*it)->parent() != nullptr) listed << (*it)->text(0);
  }
  EXPECT_EQ(listed, QStringList({"記事 5", "記事 4", "記事 3", "記事 2", "記事 1"}));
  // All eight items are stored under site 2, including the five that got no window.
  EXPECT_EQ(EntryCount(MessageFileName(kMessageHeaderTemplate, 2)), 8);
  EXPECT_EQ(LinesOf(Child<QListView>(&qt.SiteList(), "lstSite"))[2],
            QString::fromStdString(SiteListLine("潮見ブログ", feedAddress, "2024/07/01", 0)));
}

}  // namespace
}  // namespace tdw::test
