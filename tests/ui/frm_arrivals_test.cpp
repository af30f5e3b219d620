// The arrivals window on real stores: every arrival grouped by site, newest first, opened,
// marked read and followed to its history by keys and buttons; a popup window's "ほかに N 件の新着"
// opens it on exactly those postings; and what counts as read wherever the user saw a posting.
#include "ui/frm_arrivals.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include "client/arrivals.h"
#include "client/history_commands.h"
#include "core/globals.h"
#include "qt_app_test.h"
#include "sites_fixture.h"
#include "storage/message_store.h"
#include "ui/frm_history.h"
#include "ui/frm_pop_up.h"
#include "ui/frm_site_list.h"
#include "ui/tray_icon.h"
#include "ui/unread_count_delegate.h"

namespace tdw::test {
namespace {

class ArrivalsWindowTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    CreateSiteStore();
    qt.ClearSiteLines();
    AddSite("組み込み", "builtin.example/");
    shop = AddSite("海辺の雑貨店", "shop.example/");
    weather = AddSite("お天気", "weather.example/");
  }

  // A posting stored by a run: in the history and arrived.
  uint64_t Arrive(int32_t site, const std::string& subject, const std::string& date) {
    PopupInfo posting = Posting(subject, date);
    posting.Body = "一行目の" + subject + "\r\n二行目\r\n";
    AddRecord(site, posting);
    NoteArrival(site, StoredMessage(posting));
    return ArrivalDigestOf(posting);
  }

  QTreeWidget* Tree(QWidget* window) { return Child<QTreeWidget>(window, "tvwArrivals"); }

  // Each line as "site" for a site's line and "  subject|date|text" for a posting, bold ones "*".
  std::vector<std::string> Lines(QWidget* window) {
    std::vector<std::string> lines;
    for (QTreeWidgetItemIterator it(Tree(window)); *it != nullptr; ++it) {
      const QTreeWidgetItem* item = *it;
      if (item->parent() == nullptr) {
        lines.push_back(item->text(0).toStdString());
        continue;
      }
      lines.push_back(std::string(item->font(0).bold() ? "* " : "  ") +
                      item->text(0).toStdString() + "|" + item->text(1).toStdString() + "|" +
                      item->text(2).toStdString());
    }
    return lines;
  }

  static void Press(QWidget* target, Qt::Key key) {
    QTest::keyClick(target, key);
    ProcessEvents();
  }

  int32_t shop = 0;
  int32_t weather = 0;
};

TEST_F(ArrivalsWindowTest, ListsEachSitesArrivalsTheSiteWithTheNewestFirstAndTheUnreadInBold) {
  Arrive(shop, "営業時間", "2026/12/19 09:00:00");
  Arrive(weather, "晴れ", "2026/12/19 10:00:00");
  const uint64_t sale = Arrive(shop, "セール", "2026/12/20 08:30:00");
  MarkArrivalsRead("海辺の雑貨店", {sale});

  QWidget* window = ShowArrivals();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tidewell Client - 新着一覧"));
  EXPECT_EQ(Lines(window), (std::vector<std::string>{
                               "海辺の雑貨店　（未読 1 件）",
                               "  セール|2026/12/20 08:30|一行目のセール",
                               "* 営業時間|2026/12/19 09:00|一行目の営業時間",
                               "お天気　（未読 1 件）",
                               "* 晴れ|2026/12/19 10:00|一行目の晴れ",
                           }));
  EXPECT_EQ(Child<QLabel>(window, "lblSummary")->text(), QStringLiteral("未読 2 件"));
  EXPECT_FALSE(Child<QPushButton>(window, "cmdShowAll")->isVisible());
  EXPECT_EQ(Tree(window)->currentItem()->text(0), QStringLiteral("セール"))
      << "the newest posting is the current line";
  EXPECT_EQ(ShowArrivals(), window) << "one window at most";
}

TEST_F(ArrivalsWindowTest, EnterOpensThePostingSpaceMarksItReadAndTheButtonsDoTheRest) {
  Arrive(shop, "一", "2026/12/19 09:00:00");
  Arrive(shop, "二", "2026/12/19 10:00:00");
  Arrive(weather, "三", "2026/12/19 11:00:00");
  QWidget* window = ShowArrivals();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTreeWidget* tree = Tree(window);
  tree->setFocus();
  ASSERT_EQ(tree->currentItem()->text(0), QStringLiteral("三"));

  Press(tree, Qt::Key_Return);
  QWidget* popup = OpenWindow("frmPopUp");
  ASSERT_NE(popup, nullptr) << "the popup window is the posting's page";
  EXPECT_EQ(Child<QLineEdit>(popup, "txtSubject")->text(), QStringLiteral("三"));
  EXPECT_EQ(Child<QLineEdit>(popup, "txtSiteName")->text(), QStringLiteral("お天気"));
  EXPECT_EQ(UnreadCount(weather), 0) << "opened means read";
  EXPECT_EQ(OpenAnnouncementWindows(), 0)
      << "a window the user opened takes no announcement's room on the screen";
  delete popup;
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  tree->setFocus();

  // Down past the shop's line to its newest posting; Space marks it read and stays there.
  Press(tree, Qt::Key_Down);
  Press(tree, Qt::Key_Down);
  ASSERT_EQ(tree->currentItem()->text(0), QStringLiteral("二"));
  Press(tree, Qt::Key_Space);
  EXPECT_EQ(UnreadCount(shop), 1);
  EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("二"));
  EXPECT_FALSE(tree->currentItem()->font(0).bold());

  Child<QPushButton>(window, "cmdHistory")->click();
  ProcessEvents();
  QWidget* history = OpenWindow("frmHistory");
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(Child<QComboBox>(history, "cmbSiteName")->currentIndex(), shop);
  delete history;

  Child<QPushButton>(window, "cmdMarkAllRead")->click();
  ProcessEvents();
  EXPECT_EQ(UnreadTotal(), 0);
  EXPECT_EQ(Child<QLabel>(window, "lblSummary")->text(), QStringLiteral("未読 0 件"));

  Press(tree, Qt::Key_Escape);
  EXPECT_EQ(frmArrivals::IfOpen(), nullptr);
}

TEST_F(ArrivalsWindowTest, OpenedOnSomePostingsItListsExactlyThemUntilAllAreShown) {
  const uint64_t a = Arrive(shop, "一", "2026/12/19 09:00:00");
  Arrive(shop, "二", "2026/12/19 10:00:00");
  const uint64_t c = Arrive(weather, "三", "2026/12/19 11:00:00");
  QWidget* window = ShowArrivals({a, c});
  EXPECT_EQ(Lines(window), (std::vector<std::string>{
                               "お天気　（未読 1 件）",
                               "* 三|2026/12/19 11:00|一行目の三",
                               "海辺の雑貨店　（未読 1 件）",
                               "* 一|2026/12/19 09:00|一行目の一",
                           }));
  EXPECT_EQ(Child<QLabel>(window, "lblSummary")->text(),
            QStringLiteral("ウィンドウを開かずに受信した新着 2 件"));
  auto* showAll = Child<QPushButton>(window, "cmdShowAll");
  ASSERT_TRUE(showAll->isVisible());
  showAll->click();
  EXPECT_EQ(Lines(window).size(), 5u);
  EXPECT_FALSE(showAll->isVisible());
}

TEST_F(ArrivalsWindowTest, APopupsLineAndAQuietTimesSummaryOpenTheWindowOnThePostingsTheyTellOf) {
  struct Case {
    const char* name;
    std::function<void(const std::vector<uint64_t>&)> open;
    const char* button;
  };
  const Case cases[] = {
      {"a posting's ほかに N 件の新着",
       [&](const std::vector<uint64_t>& postings) {
         ShowPopup(Posting("見出し", "2026/12/19 11:00:00"), shop, postings);
       },
       "cmdMore"},
      {"the 履歴 of a quiet time's summary",
       [&](const std::vector<uint64_t>& postings) {
         qt.ShowHeldSummary({postings, 1});
       },
       "cmdHistory"},
  };
  const uint64_t a = Arrive(shop, "一", "2026/12/19 09:00:00");
  const uint64_t b = Arrive(weather, "二", "2026/12/19 10:00:00");
  Arrive(shop, "見出し", "2026/12/19 11:00:00");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open({a, b});
    QWidget* popup = OpenWindow("frmPopUp");
    ASSERT_NE(popup, nullptr);
    auto* button = Child<QPushButton>(popup, c.button);
    if (std::string(c.button) == "cmdMore") {
      EXPECT_EQ(button->text(), QStringLiteral("ほかに 2 件の新着"));
    }
    button->click();
    ProcessEvents();
    QWidget* window = OpenWindow("frmArrivals");
    ASSERT_NE(window, nullptr) << "never another site's history";
    EXPECT_EQ(OpenWindow("frmHistory"), nullptr);
    EXPECT_EQ(Lines(window),
              (std::vector<std::string>{"お天気　（未読 1 件）", "* 二|2026/12/19 10:00|一行目の二",
                                        "海辺の雑貨店　（未読 1 件）",
                                        "* 一|2026/12/19 09:00|一行目の一"}));
    delete popup;
    delete window;
  }
}

TEST_F(ArrivalsWindowTest, TheWindowFollowsWhatArrivesAndWhatIsDeleted) {
  Arrive(shop, "一", "2026/12/19 09:00:00");
  QWidget* window = ShowArrivals();
  Arrive(weather, "二", "2026/12/19 10:00:00");
  ProcessEvents();
  EXPECT_EQ(Lines(window).size(), 4u);
  ASSERT_EQ(DeleteAllHistory(shop, ReadHistoryLines(shop)), HistoryDeletion::kDeleted);
  ProcessEvents();
  EXPECT_EQ(Lines(window), (std::vector<std::string>{"お天気　（未読 1 件）",
                                                     "* 二|2026/12/19 10:00|一行目の二"}));
}

TEST_F(ArrivalsWindowTest, APopupClosedByTheUserMarksItsPostingReadOneTheProgramClosesDoesNot) {
  const struct {
    const char* name;
    std::function<void(QWidget*)> close;
    bool read;
  } cases[] = {
      {"ＯＫ", [](QWidget* w) { Child<QPushButton>(w, "cmdOK")->click(); }, true},
      {"Esc",
       [](QWidget* w) {
         w->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(w));
         Child<QWidget>(w, "txtBody")->setFocus();
         QTest::keyClick(Child<QWidget>(w, "txtBody"), Qt::Key_Escape);
       },
       true},
      {"a site added or removed", [this](QWidget*) { qt.CloseOtherWindows(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PopupInfo posting = Posting(std::string("見出し") + c.name, "2026/12/19 09:00:00");
    AddRecord(shop, posting);
    NoteArrival(shop, StoredMessage(posting));
    const int32_t before = UnreadCount(shop);
    ShowPopup(posting, shop);
    QWidget* popup = OpenWindow("frmPopUp");
    ASSERT_NE(popup, nullptr);
    c.close(popup);
    ProcessEvents();
    EXPECT_EQ(OpenWindow("frmPopUp"), nullptr);
    EXPECT_EQ(UnreadCount(shop), c.read ? before - 1 : before);
  }
}

TEST_F(ArrivalsWindowTest, AHistoryLineClickedMarksItsPostingRead) {
  Arrive(shop, "一", "2026/12/19 09:00:00");
  Arrive(shop, "二", "2026/12/19 10:00:00");
  QWidget* history = ShowHistory(shop);
  auto* list = Child<QListWidget>(history, "lstHeader");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(UnreadCount(shop), 1);
  EXPECT_TRUE(ReadArrivalPostings(shop).back().arrival.read) << "the older one, clicked";
}

TEST_F(ArrivalsWindowTest, TheTrayTellsHowManyAreUnread) {
  frmSiteList& siteList = qt.SiteList();
  siteList.AddTrayIcon();
  ASSERT_NE(siteList.Tray(), nullptr);
  EXPECT_EQ(siteList.Tray()->ToolTip(), TrayTipText());
  Arrive(shop, "一", "2026/12/19 09:00:00");
  Arrive(weather, "二", "2026/12/19 10:00:00");
  ProcessEvents();
  EXPECT_EQ(siteList.Tray()->ToolTip(), QStringLiteral("Tidewell Client 1.14\n未読 2 件"));
  MarkArrivalsRead("お天気", {ReadArrivalPostings(weather).front().arrival.digest});
  ProcessEvents();
  EXPECT_EQ(siteList.Tray()->ToolTip(), QStringLiteral("Tidewell Client 1.14\n未読 1 件"));
  EXPECT_EQ(siteList.Tray()->UnreadShown(), 1);
  // The icon bears the number; with none unread it is the program's icon again.
  EXPECT_NE(UnreadIcon(1).pixmap(22).toImage(), UnreadIcon(0).pixmap(22).toImage());
  EXPECT_NE(UnreadIcon(1).pixmap(22).toImage(), UnreadIcon(2).pixmap(22).toImage());
  EXPECT_EQ(UnreadIcon(100).pixmap(22).toImage(), UnreadIcon(250).pixmap(22).toImage())
      << "99+ for any more";
}

TEST_F(ArrivalsWindowTest, TheSiteListShowsEachSitesUnreadCountBesideItsLine) {
  frmSiteList& siteList = qt.SiteList();
  siteList.show();
  auto* list = Child<QListView>(&siteList, "lstSite");
  ProcessEvents();
  const QModelIndex shopLine = list->model()->index(shop, 0);
  const QRect line = list->visualRect(shopLine);
  const QRect counts = UnreadCountDelegate::CountField(line, list->font());
  const QRect text(line.left(), line.top(), counts.left() - line.left(), line.height());
  const QImage before = list->viewport()->grab().toImage();
  Arrive(shop, "一", "2026/12/19 09:00:00");
  ProcessEvents();
  const QImage after = list->viewport()->grab().toImage();
  EXPECT_NE(after.copy(counts), before.copy(counts)) << "the count is drawn";
  EXPECT_EQ(after.copy(text), before.copy(text)) << "the line itself stays as it was";
  const QRect otherLine = list->visualRect(list->model()->index(weather, 0));
  EXPECT_EQ(after.copy(otherLine), before.copy(otherLine)) << "nothing for a site without any";
  EXPECT_EQ(shopLine.data().toString(),
            QString::fromStdString(Line("海辺の雑貨店", "shop.example/", "")));
}

}  // namespace
}  // namespace tdw::test
