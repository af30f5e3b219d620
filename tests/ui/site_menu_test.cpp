/*
 * Works the site list window's menu items, its Delete key and a popup's history button on a store
 * of three sites. A test picks a row with Select, triggers an action by its object name with Run,
 * then compares the list lines, the selection, SiteTable and the windows that opened. Messages an
 * action brings up are registered with the platform before the action runs, because triggering it
 * runs its handler at once. Rows of the list and indexes of SiteTable are the same numbers
 * throughout.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>

#include "core/globals.h"
#include "qt_app_test.h"
#include "sites_fixture.h"
#include "storage/site_store.h"
#include "ui/frm_history.h"
#include "ui/frm_site.h"
#include "ui/frm_site_list.h"

namespace tdw::test {
namespace {

// The site menu of the real site list window, on sites of a real store.
class SiteMenuTest : public QtAppTest {
 protected:
  // The store has to exist before sites are added to it. Row 0 stands for the built-in site, row 1
  // (ABC) has one posting and row 2 (DEF) has none.
  void SetUp() override {
    QtAppTest::SetUp();
    CreateSiteStore();
    qt.ClearSiteLines();  // the window's sample lines
    AddSite("たいどうぇるさぽーと", "support.tidewell.example/popup/tdwinfo.txt");
    AddSite("ABC", "abc.example/info.txt");
    AddSite("DEF", "def.example/info.txt");
    AddPosting(1, "お知らせ", "2026/12/20 09:00:00");
    list = Child<QListView>(&qt.SiteList(), "lstSite");
  }

  // Checks that exactly this row is selected. A failed ASSERT here leaves only the helper, so the
  // test itself carries on.
  void Select(int row) {
    SelectLine(list, row);
    ASSERT_EQ(SelectedRows(), std::vector<int>{row});
  }

  // The item is looked up by object name. The check for being enabled matters because triggering a
  // disabled action does nothing, and a test that expects no change would then pass for the wrong
  // reason.
  void Run(const char* item) {
    auto* action = qt.SiteList().findChild<QAction*>(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr) << item;
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
    ProcessEvents();
  }

  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes()) {
      rows.push_back(index.row());
    }
    return rows;
  }

  // Belongs to the site list window; the test only borrows it.
  QListView* list = nullptr;
};

// Removing row 1 moves DEF up from row 2 to row 1, in the list and in SiteTable alike. No line is
// selected afterwards, so a second removal cannot hit the site that moved up.
TEST_F(SiteMenuTest, RemovingTheSelectedSiteRemovesItsLineAndLeavesNoSelection) {
  Select(1);
  platform.ExpectMessage("サイトデータを削除してよろしいですか?", MessageStyle::kYesNo,
                         MessageAnswer::kYes);

  Run("mnuSiteRm");

  ASSERT_EQ(LinesOf(list).size(), 2);
  EXPECT_EQ(LinesOf(list)[1].toStdString(), Line("DEF", "def.example/info.txt", ""));
  EXPECT_TRUE(SelectedRows().empty());
  ASSERT_EQ(SiteTable.size(), 2u);
  EXPECT_EQ(SiteTable[1].name, "DEF");
}

TEST_F(SiteMenuTest, RemovalThatRemovesNothingKeepsTheSelection) {
  struct Case {
    const char* name;
    int row;
    std::optional<MessageAnswer> removeAnswer;  // none: the built-in site is refused unasked
    std::optional<MessageAnswer> closeAnswer;   // none: no other window is open
  };
  const Case cases[] = {
      {"the built-in site", 0, std::nullopt, std::nullopt},
      {"No to removing", 1, MessageAnswer::kNo, std::nullopt},
      {"keeping an open popup", 2, MessageAnswer::kYes, MessageAnswer::kNo},
  };
  // The cases share one store: each has to leave all three lines in place for the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.row);
    if (!c.removeAnswer) {
      platform.ExpectMessage("ケルモラのサイトは更新・削除できません。", MessageStyle::kStop);
    } else {
      platform.ExpectMessage("サイトデータを削除してよろしいですか?", MessageStyle::kYesNo,
                             *c.removeAnswer);
    }
    // Only the last case gets this far: Yes to removing, then No to closing the open popup, which
    // calls off the whole removal.
    if (c.closeAnswer) {
      qt.ShowPopup(Posting("お知らせ", "2026/12/20 09:00:00"), 1, {});
      platform.ExpectMessage(
          "サイトを削除する為、全ての履歴とポップアップ情報とサイト情報のウインドウを閉じます。"
          "よろしいですか?",
          MessageStyle::kYesNoCancel, *c.closeAnswer);
    }

    Run("mnuSiteRm");

    EXPECT_EQ(LinesOf(list).size(), 3);
    EXPECT_EQ(SelectedRows(), std::vector<int>{c.row});
  }
}

TEST_F(SiteMenuTest, DeleteKeyNeedsASelectionAndSparesTheBuiltInSite) {
  qt.SiteList().show();
  qt.SiteList().activateWindow();
  // A widget has keyboard focus only while its window is active, so the key presses have to wait
  // for that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&qt.SiteList()));
  list->setFocus();
  ASSERT_TRUE(list->hasFocus());
  list->clearSelection();
  // No message is expected here: without a selection the key must not even ask.
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(LinesOf(list).size(), 3);

  Select(0);
  list->setFocus();
  // With the built-in site selected the key meets the same refusal as the menu item.
  platform.ExpectMessage("ケルモラのサイトは更新・削除できません。", MessageStyle::kStop);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(LinesOf(list).size(), 3);
  EXPECT_EQ(SiteTable.size(), 3u);
}

TEST_F(SiteMenuTest, HistoryOpensOnTheSelectedSite) {
  Select(1);
  Run("mnuViewHistory");

  auto* history = static_cast<frmHistory*>(OpenWindow("frmHistory"));
  ASSERT_NE(history, nullptr);
  // The history window's site box follows SiteTable, so row 1 of the list is index 1 there. The
  // one header line is the posting added in SetUp.
  EXPECT_EQ(Child<QComboBox>(history, "cmbSiteName")->currentIndex(), 1);
  EXPECT_EQ(Child<QListWidget>(history, "lstHeader")->count(), 1);
}

TEST_F(SiteMenuTest, HistoryOfASiteWithoutMessageFilesShowsTheStoreText) {
  // Only the header file is taken away; the message has to name that very file, and no history
  // window may stay open.
  std::filesystem::remove(MessagePath("DEF", ".HED"));
  Select(2);
  platform.ExpectMessage(MessagePath("DEF", ".HED") + "が見つかりません。", MessageStyle::kStop);

  Run("mnuViewHistory");

  EXPECT_EQ(OpenWindow("frmHistory"), nullptr);
}

TEST_F(SiteMenuTest, AddAndEditOpenTheSiteDialogInTheirModes) {
  Run("mnuSiteAdd");
  auto* added = static_cast<frmSite*>(OpenWindow("frmSite"));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->windowTitle().toStdString(), "ｻｲﾄの追加");
  // isHidden tells whether the box itself was hidden, whatever the state of its window.
  EXPECT_TRUE(Child<QLineEdit>(added, "txtSiteName")->isHidden());

  Select(2);
  Run("mnuSiteEdit");
  ProcessEvents();
  auto* edited = static_cast<frmSite*>(OpenWindow("frmSite"));
  ASSERT_NE(edited, nullptr);
  // Both modes use a window of the same object name, so the title shows which one was opened.
  EXPECT_EQ(edited->windowTitle().toStdString(), "ｻｲﾄの修正");
  EXPECT_EQ(Child<QLineEdit>(edited, "txtSiteName")->text().toStdString(), "DEF");

  Select(0);
  Run("mnuSiteEdit");
  ProcessEvents();
  auto* builtIn = static_cast<frmSite*>(OpenWindow("frmSite"));
  ASSERT_NE(builtIn, nullptr) << "the built-in site opens too, its name and address fixed";
  EXPECT_FALSE(Child<QLineEdit>(builtIn, "txtSiteName")->isEnabled());
}

TEST_F(SiteMenuTest, HomePageOpensTheAddressOfTheLastPosting) {
  // Dated a day after the posting from SetUp, which makes it the site's last one, and its URL the
  // one to open.
  PopupInfo posting = Posting("web", "2026/12/21 09:00:00");
  posting.URL = "http://www.abc.example/";
  AddRecord(1, posting);
  Select(1);

  Run("mnuViewHomePage");

  EXPECT_EQ(platform.shellOpened, std::vector<std::string>{"http://www.abc.example/"});
}

TEST_F(SiteMenuTest, PopupHistoryButtonOpensTheSitesHistory) {
  qt.ShowPopup(Posting("お知らせ", "2026/12/20 09:00:00"), 1, {});
  QWidget* popup = OpenWindow("frmPopUp");
  ASSERT_NE(popup, nullptr);
  auto* button = popup->findChild<QPushButton*>("cmdHistory");
  ASSERT_TRUE(button->isEnabled());

  // Each click opens a history window of its own, so two clicks give two, and the popup stays open
  // beside them.
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(button, Qt::LeftButton);

  int histories = 0;
  // Counted by hand, since OpenWindow hands back a single window.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == "frmHistory" && window->isVisible()) ++histories;
  }
  EXPECT_EQ(histories, 2);
  EXPECT_NE(OpenWindow("frmPopUp"), nullptr);
}

}  // namespace
}  // namespace tdw::test
