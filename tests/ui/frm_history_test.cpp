#include "ui/frm_history.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "client/history_commands.h"
#include "client/poll_scheduler.h"
#include "core/app_error.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "qt_app_test.h"
#include "sites_fixture.h"
#include "storage/message_store.h"
#include "support/error_of.h"
#include "support/loopback_http_server.h"
#include "ui/twips.h"

namespace tdw::test {
namespace {

constexpr const char* kConfirmDelete = "ポップアップ情報を削除してよろしいですか?";

class HistoryWindowTest : public SitesTest {
 protected:
  // The order fixes the site numbers: the site added first is 0 and has no postings, the second is
  // 1 and gets five, dated 2026/12/10 to 2026/12/14.
  void SetUp() override {
    SitesTest::SetUp();
    AddSite("builtin", "builtin.example/");
    site = AddSite("ニュース", "news.example/info.txt");
    for (int i = 0; i < 5; ++i) {
      AddPosting(site, "件名" + std::to_string(i), "2026/12/1" + std::to_string(i) + " 08:00:00");
    }
    // Gives the site list a known line with the newest posting's date, so tests can tell a
    // rewritten line from an untouched one.
    platform.siteLines[1] = Line("ニュース", "news.example/info.txt", "2026/12/14");
  }

  // The window goes before the base fixture is torn down. The pointer is a QPointer and turns null
  // when a test has already closed and destroyed the window, so it is not deleted twice.
  void TearDown() override {
    if (window) delete window.data();
    SitesTest::TearDown();
  }

  void Open(int32_t shown) { window = ShowHistory(shown); }

  QListWidget* lstHeader() const { return Child<QListWidget>(window, "lstHeader"); }

  // Reads the texts from top to bottom, the order the user sees.
  std::vector<std::string> Lines() const {
    QListWidget* list = lstHeader();
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
  }

  // Builds the line expected for posting i: date, three spaces, subject. Header(3) is "2026/12/13
  // 08:00:00   件名3".
  static std::string Header(int i) {
    return "2026/12/1" + std::to_string(i) + " 08:00:00   件名" + std::to_string(i);
  }

  // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
  // list widget. Passing ControlModifier adds a line to the selection instead of replacing it.
  void ClickLine(int line, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QListWidget* list = lstHeader();
    const QRect place = list->visualItemRect(list->item(line));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, place.center());
  }

  int32_t site = 0;
  QPointer<frmHistory> window;
};

TEST_F(HistoryWindowTest, OpensOnTheSiteWithItsPostingsNewestFirst) {
  Open(site);

  EXPECT_EQ(window->windowTitle().toStdString(), "Tidewell Client - 履歴");
  EXPECT_EQ(Child<QComboBox>(window, "cmbSiteName")->count(), 2);
  EXPECT_EQ(Child<QComboBox>(window, "cmbSiteName")->itemText(1).toStdString(), "ニュース");
  // The index in the site box is the site number itself.
  EXPECT_EQ(Child<QComboBox>(window, "cmbSiteName")->currentIndex(), site);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{Header(4), Header(3), Header(2), Header(1), Header(0)}));
  // With no line chosen yet, the address row is hidden and the body is empty.
  EXPECT_TRUE(Child<QLabel>(window, "lblURL")->isHidden());
  EXPECT_TRUE(Child<QPushButton>(window, "cmdView")->isHidden());
  EXPECT_TRUE(Child<QPlainTextEdit>(window, "txtBody")->toPlainText().isEmpty());
  EXPECT_EQ(lstHeader()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(HistoryWindowTest, EmptyHistoryRefusesBothDeletions) {
  Open(0);
  ASSERT_EQ(lstHeader()->count(), 0);
  platform.ExpectMessage("リストから１件選択してください。", MessageStyle::kExclamation);
  platform.ExpectMessage("リストに値がありません。", MessageStyle::kStop);

  QTest::mouseClick(Child<QPushButton>(window, "cmdDelete"), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>(window, "cmdAllDel"), Qt::LeftButton);

  EXPECT_FALSE(platform.busy);
}

TEST_F(HistoryWindowTest, DeletingTheSecondAndFourthLinesRemovesExactlyThosePostings) {
  Open(site);
  ClickLine(1);
  ClickLine(3, Qt::ControlModifier);
  platform.ExpectMessage(kConfirmDelete, MessageStyle::kYesNo, MessageAnswer::kYes);

  QTest::mouseClick(Child<QPushButton>(window, "cmdDelete"), Qt::LeftButton);

  EXPECT_EQ(Lines(), (std::vector<std::string>{Header(4), Header(2), Header(0)}));
  EXPECT_EQ(HistoryHeaderLines(site), Lines());
  EXPECT_TRUE(Child<QPlainTextEdit>(window, "txtBody")->toPlainText().isEmpty());
  EXPECT_EQ(platform.siteLines[1], Line("ニュース", "news.example/info.txt", "2026/12/14"));
  EXPECT_FALSE(platform.busy);
}

TEST_F(HistoryWindowTest, DeletingTheTopLineShowsTheNextDateInTheSiteList) {
  Open(site);
  ClickLine(0);
  platform.ExpectMessage(kConfirmDelete, MessageStyle::kYesNo, MessageAnswer::kYes);

  QTest::mouseClick(Child<QPushButton>(window, "cmdDelete"), Qt::LeftButton);

  EXPECT_EQ(Lines().front(), Header(3));
  EXPECT_EQ(platform.siteLines[1], Line("ニュース", "news.example/info.txt", "2026/12/13"));
}

TEST_F(HistoryWindowTest, DeleteAllNeedsTwoYes) {
  struct Case {
    const char* name;
    MessageAnswer first;
    MessageAnswer second;  // not asked after a first No
    bool deleted;
  };
  const Case cases[] = {
      {"Yes then No", MessageAnswer::kYes, MessageAnswer::kNo, false},
      {"No", MessageAnswer::kNo, MessageAnswer::kNo, false},
      {"Yes then Yes", MessageAnswer::kYes, MessageAnswer::kYes, true},
  };
  Open(site);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string lineBefore = platform.siteLines[1];
    platform.ExpectMessage(kConfirmDelete, MessageStyle::kYesNo, c.first);
    if (c.first == MessageAnswer::kYes) {
      platform.ExpectMessage("全件削除が選択されています。本当によろしいですか?",
                             MessageStyle::kYesNo, c.second);
    }

    QTest::mouseClick(Child<QPushButton>(window, "cmdAllDel"), Qt::LeftButton);

    EXPECT_EQ(lstHeader()->count(), c.deleted ? 0 : 5);
    EXPECT_EQ(HistoryHeaderLines(site).size(), c.deleted ? 0u : 5u);
    EXPECT_EQ(platform.siteLines[1],
              c.deleted ? Line("ニュース", "news.example/info.txt", "") : lineBefore);
    EXPECT_FALSE(platform.busy);
  }
}

TEST_F(HistoryWindowTest, DeleteKeyActsOnlyWhileTheListHasTheFocus) {
  Open(site);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  ClickLine(2);
  Child<QPushButton>(window, "cmdClose")->setFocus();
  QTest::keyClick(Child<QPushButton>(window, "cmdClose"), Qt::Key_Delete);
  EXPECT_EQ(lstHeader()->count(), 5);

  lstHeader()->setFocus();
  ASSERT_TRUE(lstHeader()->hasFocus());
  platform.ExpectMessage(kConfirmDelete, MessageStyle::kYesNo, MessageAnswer::kYes);
  QTest::keyClick(lstHeader(), Qt::Key_Delete);

  EXPECT_EQ(Lines(), (std::vector<std::string>{Header(4), Header(3), Header(1), Header(0)}));
}

TEST_F(HistoryWindowTest, ChoosingAnotherSiteRefillsTheListButKeepsTheBody) {
  Open(site);
  ClickLine(0);
  const QString body = Child<QPlainTextEdit>(window, "txtBody")->toPlainText();
  // Makes sure there is a body to keep; with an empty one, the comparison at the end would prove
  // nothing.
  ASSERT_EQ(body.toStdString(), "本文\n");

  Child<QComboBox>(window, "cmbSiteName")->setCurrentIndex(0);

  EXPECT_EQ(lstHeader()->count(), 0);
  EXPECT_EQ(Child<QPlainTextEdit>(window, "txtBody")->toPlainText(), body);
}

TEST_F(HistoryWindowTest, AddressRowFollowsTheKindOfTheRecordShown) {
  const std::string sentFile = std::filesystem::canonical(WriteFile("a.txt", "text")).string();
  struct Case {
    const char* name;
    PostingKind kind;
    const char* sendURL;
    const char* sendFile;
    bool rowShown;
    const char* caption;
    const char* address;
  };
  const Case cases[] = {
      {"plain posting", PostingKind::kPlain, "", "", false, "", ""},
      {"sent address", PostingKind::kSendURL, "http://news.example/a", "", true, "URL",
       "http://news.example/a"},
      {"sent file", PostingKind::kSendFile, "", sentFile.c_str(), true, "ﾌｧｲﾙ", sentFile.c_str()},
      {"sent file after an address", PostingKind::kSendFile, "http://news.example/b",
       "/srv/files/b.txt", true, "URL", "http://news.example/b"},
      {"notice", PostingKind::kNotice, "", "", false, "", ""},
  };
  const int32_t mixed = AddSite("mixed", "mixed.example/");
  for (const Case& c : cases) {
    PopupInfo record = Posting(c.name, "2026/12/01 00:00:00");
    record.Kind = c.kind;
    record.SendURL = c.sendURL;
    record.SendFile = c.sendFile;
    AddRecord(mixed, record);
  }
  Open(mixed);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    ClickLine(static_cast<int>(std::size(cases) - 1 - i));

    EXPECT_EQ(!Child<QLabel>(window, "lblURL")->isHidden(), c.rowShown);
    EXPECT_EQ(!Child<QPushButton>(window, "cmdView")->isHidden(), c.rowShown);
    EXPECT_EQ(Child<QLabel>(window, "lblURL")->text().toStdString(), c.caption);
    EXPECT_EQ(Child<QLineEdit>(window, "txtURL")->text().toStdString(), c.address);
    if (c.rowShown) {
      platform.shellOpened.clear();
      if (c.address == sentFile) {
        platform.ExpectMessage("次のファイルを開きます。よろしいですか?\r\n" + sentFile,
                               MessageStyle::kYesNo, MessageAnswer::kYes);
      }
      QTest::mouseClick(Child<QPushButton>(window, "cmdView"), Qt::LeftButton);
      EXPECT_EQ(platform.shellOpened, std::vector<std::string>{c.address});
    }
  }
}

TEST_F(HistoryWindowTest, AddressBoxIsDrawnOnTheButtonFaceWithoutBorder) {
  PopupInfo record = Posting("link", "2026/12/20 00:00:00");
  record.Kind = PostingKind::kSendURL;
  record.SendURL = "http://news.example/a";
  AddRecord(site, record);
  Open(site);
  ClickLine(0);
  ASSERT_TRUE(Child<QLineEdit>(window, "txtURL")->isVisible());

  const QImage drawn = Child<QLineEdit>(window, "txtURL")->grab().toImage();
  const QPoint pastTheText(drawn.width() - 3, drawn.height() / 2);
  EXPECT_EQ(drawn.pixelColor(pastTheText), window->palette().color(QPalette::Button));
  EXPECT_FALSE(Child<QLineEdit>(window, "txtURL")->hasFrame());
}

TEST_F(HistoryWindowTest, MissingMessageFileOpensNoWindow) {
  std::filesystem::remove(MessagePath("ニュース", ".HED"));
  const auto windowsBefore = QApplication::topLevelWidgets().size();

  EXPECT_EQ(ErrorOf([&] { ShowHistory(site); }).text,
            MessagePath("ニュース", ".HED") + "が見つかりません。");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

TEST_F(HistoryWindowTest, EscapeClosesTheWindowFromAnyControl) {
  Open(site);
  // The key goes to the list and not to the window, because a control that has the focus must not
  // swallow Escape.
  QTest::keyClick(lstHeader(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // A null QPointer means the window was destroyed, not merely hidden.
  EXPECT_TRUE(window.isNull());
}

// History windows on the real platform, which tells them of every change of a store.
class HistoryWindowsTest : public QtAppTest {
 protected:
  // The site store has to exist before a site can be added. The first site takes number 0.
  void SetUp() override {
    QtAppTest::SetUp();
    CreateSiteStore();
    AddSite("builtin", "builtin.example/");
  }

  // A site with postings 大量1 (oldest) to 大量<count>.
  int32_t SiteWithPostings(int count) {
    const int32_t site = AddSite("大量", "many.example/info.txt");
    for (int i = 1; i <= count; ++i) {
      AddPosting(site, "大量" + std::to_string(i),
                 "2026/12/01 08:" + std::to_string(10 + i) + ":00");
    }
    return site;
  }

  static std::vector<std::string> Lines(frmHistory* window) {
    QListWidget* list = Child<QListWidget>(window, "lstHeader");
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
  }

  // Takes what follows the first run of three spaces. The date has only a single space inside it,
  // so the cut falls at the subject; each header must contain that separator.
  static std::vector<std::string> Subjects(const std::vector<std::string>& headers) {
    std::vector<std::string> subjects;
    subjects.reserve(headers.size());
    for (const std::string& header : headers)
      subjects.push_back(header.substr(header.find("   ") + 3));
    return subjects;
  }

  static void ClickLine(frmHistory* window, int line) {
    QListWidget* list = Child<QListWidget>(window, "lstHeader");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(line)).center());
  }

  void Delete(frmHistory* window) {
    platform.ExpectMessage(kConfirmDelete, MessageStyle::kYesNo, MessageAnswer::kYes);
    QTest::mouseClick(Child<QPushButton>(window, "cmdDelete"), Qt::LeftButton);
  }
};

// Case B: window A deletes 大量1; window B, which showed it too, then deletes 大量9.
TEST_F(HistoryWindowsTest, EveryWindowOfASiteShowsItsHistoryAsItIsNow) {
  const int32_t site = SiteWithPostings(10);
  frmHistory* a = ShowHistory(site);
  frmHistory* b = ShowHistory(site);
  // Rows run from newest to oldest, so row r holds 大量(10 - r) and row 9 is 大量1.
  ClickLine(a, 9);
  Delete(a);
  // Lets the notice of the deletion reach window B. The next test shows what happens without this
  // turn of the event loop.
  ProcessEvents();

  EXPECT_EQ(Lines(b), Lines(a));
  EXPECT_EQ(Lines(b), HistoryHeaderLines(site));

  // B has dropped 大量1 from its end, so row 1 is still 大量9. The deletion must hit that record
  // although the store has changed since B was opened.
  ClickLine(b, 1);
  Delete(b);

  const std::vector<std::string> left = Subjects(HistoryHeaderLines(site));
  EXPECT_EQ(left, (std::vector<std::string>{"大量10", "大量8", "大量7", "大量6", "大量5", "大量4",
                                            "大量3", "大量2"}));
  ProcessEvents();
  EXPECT_EQ(Lines(a), HistoryHeaderLines(site));
}

TEST_F(HistoryWindowsTest, AWindowThatHasNotCaughtUpYetAsksAgainInsteadOfGuessing) {
  const int32_t site = SiteWithPostings(10);
  frmHistory* a = ShowHistory(site);
  frmHistory* b = ShowHistory(site);
  ClickLine(b, 1);  // 大量9
  ClickLine(a, 9);
  Delete(a);  // no turn of the event loop before B acts
  platform.ExpectMessage(kConfirmDelete, MessageStyle::kYesNo, MessageAnswer::kYes);
  platform.ExpectMessage("履歴が更新されたため、削除しませんでした。もう一度選択してください。",
                         MessageStyle::kExclamation);

  QTest::mouseClick(Child<QPushButton>(b, "cmdDelete"), Qt::LeftButton);

  EXPECT_EQ(Subjects(HistoryHeaderLines(site)).size(), 9u);
  EXPECT_EQ(Subjects(HistoryHeaderLines(site))[1], "大量9");
  EXPECT_EQ(Lines(b), HistoryHeaderLines(site));
  EXPECT_TRUE(Child<QListWidget>(b, "lstHeader")->selectedItems().isEmpty());
  EXPECT_FALSE(platform.busy);
}

// Case A: a window shows a site's "Error Code: 500"; the next reload stores a posting in its place.
TEST_F(HistoryWindowsTest, APostingThatTakesANoticesPlaceShowsInTheOpenWindow) {
  LoopbackHttpServer server;
  server.Serve("/info.txt", HttpReply(500, ""));
  const int32_t site = AddSite("ABC", server.host() + "/info.txt");
  platform.ExpectMessage("次のサイトから受信できませんでした。\r\nABC (" + server.host() +
                             "/info.txt)\r\n    サーバーがエラー 500 を返しました。",
                         MessageStyle::kStop);
  ReloadSite(site);
  frmHistory* window = ShowHistory(site);
  ASSERT_EQ(Subjects(Lines(window)), std::vector<std::string>{"Error Code: 500"});
  server.Serve("/info.txt", HttpReply(200, Cp932Encode("Subject:新着\r\n"
                                                       "UpdateDateTime:2026/12/20 10:00:00\r\n"
                                                       "\r\n"
                                                       "新しい本文\r\n")));

  ReloadSite(site);
  ProcessEvents();

  ASSERT_EQ(Lines(window), std::vector<std::string>{"2026/12/20 10:00:00   新着"});
  ClickLine(window, 0);
  EXPECT_EQ(Child<QPlainTextEdit>(window, "txtBody")->toPlainText().toStdString(), "新しい本文\n");
  Delete(window);
  EXPECT_TRUE(HistoryHeaderLines(site).empty());
}

TEST_F(HistoryWindowsTest, AChangeElsewhereKeepsTheSelectionAndThePostingShown) {
  const int32_t site = SiteWithPostings(3);
  frmHistory* window = ShowHistory(site);
  ClickLine(window, 1);
  const QString body = Child<QPlainTextEdit>(window, "txtBody")->toPlainText();
  ASSERT_FALSE(body.isEmpty());

  // Announces a change for all sites although this store is untouched, so the window refreshes
  // with the same lines and has to restore row 1 and its body.
  qt.HistoryChanged(kEverySite);
  ProcessEvents();

  EXPECT_EQ(Child<QListWidget>(window, "lstHeader")->currentRow(), 1);
  EXPECT_EQ(Child<QPlainTextEdit>(window, "txtBody")->toPlainText(), body);
}

TEST_F(HistoryWindowsTest, EachNewWindowOpensBesideTheLastOneStillOpen) {
  const int32_t site = SiteWithPostings(1);
  frmHistory* first = ShowHistory(site);
  frmHistory* second = ShowHistory(site);
  EXPECT_EQ(second->pos(), BesideCorner(first->pos()));

  // With the second window closed, the third must take its place from the first, the last one
  // still open, and not from the closed one.
  second->close();
  frmHistory* third = ShowHistory(site);
  EXPECT_EQ(third->pos(), BesideCorner(first->pos()));
}

TEST_F(HistoryWindowsTest, ALongAddressShowsItsStart) {
  const int32_t site = AddSite("ABC", "abc.example/info.txt");
  PopupInfo record = Posting("link", "2026/12/20 00:00:00");
  record.Kind = PostingKind::kSendURL;
  record.SendURL = "http://www.abc.example/" + std::string(200, 'x');
  AddRecord(site, record);
  frmHistory* window = ShowHistory(site);

  ClickLine(window, 0);

  auto* address = Child<QLineEdit>(window, "txtURL");
  EXPECT_EQ(address->text().toStdString(), record.SendURL);
  EXPECT_EQ(address->cursorPosition(), 0);
}

}  // namespace
}  // namespace tdw::test
