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
#include "core/app_error.h"
#include "core/globals.h"
#include "qt_app_test.h"
#include "sites_fixture.h"
#include "storage/message_store.h"

namespace tdw::test {
namespace {

constexpr const char* kConfirmDelete = "ポップアップ情報を削除してよろしいですか?";

class HistoryWindowTest : public SitesTest {
 protected:
  void SetUp() override {
    SitesTest::SetUp();
    AddSite("builtin", "builtin.example/");
    site = AddSite("ニュース", "news.example/info.txt");
    for (int i = 0; i < 5; ++i) {
      AddPosting(site, "件名" + std::to_string(i), "2026/12/1" + std::to_string(i) + " 08:00:00");
    }
    platform.siteLines[1] = Line("ニュース", "news.example/info.txt", "2026/12/14");
  }

  void TearDown() override {
    if (window) delete window.data();
    SitesTest::TearDown();
  }

  void Open(int32_t shown) { window = ShowHistory(shown); }

  QListWidget* lstHeader() const { return Child<QListWidget>(window, "lstHeader"); }

  std::vector<std::string> Lines() const {
    QListWidget* list = lstHeader();
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
  }

  static std::string Header(int i) {
    return "2026/12/1" + std::to_string(i) + " 08:00:00   件名" + std::to_string(i);
  }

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
  EXPECT_EQ(Child<QComboBox>(window, "cmbSiteName")->currentIndex(), site);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{Header(4), Header(3), Header(2), Header(1), Header(0)}));
  EXPECT_TRUE(Child<QLabel>(window, "lblURL")->isHidden());
  EXPECT_TRUE(Child<QPushButton>(window, "cmdView")->isHidden());
  EXPECT_TRUE(Child<QPlainTextEdit>(window, "txtBody")->toPlainText().isEmpty());
  EXPECT_EQ(lstHeader()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(HistoryWindowTest, EmptyHistoryRefusesBothDeletions) {
  Open(0);
  ASSERT_EQ(lstHeader()->count(), 0);
  platform.ExpectMessage("リストから１件選択してください。", kStyleExclamation);
  platform.ExpectMessage("リストに値がありません。", kStyleStop);

  QTest::mouseClick(Child<QPushButton>(window, "cmdDelete"), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>(window, "cmdAllDel"), Qt::LeftButton);

  EXPECT_FALSE(platform.busy);
}

TEST_F(HistoryWindowTest, DeletingTheSecondAndFourthLinesRemovesExactlyThosePostings) {
  Open(site);
  ClickLine(1);
  ClickLine(3, Qt::ControlModifier);
  platform.ExpectMessage(kConfirmDelete, kStyleYesNo, kAnswerYes);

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
  platform.ExpectMessage(kConfirmDelete, kStyleYesNo, kAnswerYes);

  QTest::mouseClick(Child<QPushButton>(window, "cmdDelete"), Qt::LeftButton);

  EXPECT_EQ(Lines().front(), Header(3));
  EXPECT_EQ(platform.siteLines[1], Line("ニュース", "news.example/info.txt", "2026/12/13"));
}

TEST_F(HistoryWindowTest, DeleteAllNeedsTwoYes) {
  struct Case {
    const char* name;
    int16_t first;
    int16_t second;
    bool deleted;
  };
  const Case cases[] = {
      {"Yes then No", kAnswerYes, kAnswerNo, false},
      {"No", kAnswerNo, 0, false},
      {"Yes then Yes", kAnswerYes, kAnswerYes, true},
  };
  Open(site);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string lineBefore = platform.siteLines[1];
    platform.ExpectMessage(kConfirmDelete, kStyleYesNo, c.first);
    if (c.first == kAnswerYes) {
      platform.ExpectMessage("全件削除が選択されています。本当によろしいですか?", kStyleYesNo,
                             c.second);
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
  platform.ExpectMessage(kConfirmDelete, kStyleYesNo, kAnswerYes);
  QTest::keyClick(lstHeader(), Qt::Key_Delete);

  EXPECT_EQ(Lines(), (std::vector<std::string>{Header(4), Header(3), Header(1), Header(0)}));
}

TEST_F(HistoryWindowTest, ChoosingAnotherSiteRefillsTheListButKeepsTheBody) {
  Open(site);
  ClickLine(0);
  const QString body = Child<QPlainTextEdit>(window, "txtBody")->toPlainText();
  ASSERT_EQ(body.toStdString(), "本文\n");

  Child<QComboBox>(window, "cmbSiteName")->setCurrentIndex(0);

  EXPECT_EQ(lstHeader()->count(), 0);
  EXPECT_EQ(Child<QPlainTextEdit>(window, "txtBody")->toPlainText(), body);
}

TEST_F(HistoryWindowTest, AddressRowFollowsTheKindOfTheRecordShown) {
  struct Case {
    const char* name;
    int16_t kind;
    const char* sendURL;
    const char* sendFile;
    bool rowShown;
    const char* caption;
    const char* address;
  };
  const Case cases[] = {
      {"plain posting", kKindPlain, "", "", false, "", ""},
      {"sent address", kKindSendURL, "http://news.example/a", "", true, "URL",
       "http://news.example/a"},
      {"sent file", kKindSendFile, "", "/srv/files/a.txt", true, "ﾌｧｲﾙ", "/srv/files/a.txt"},
      {"sent file after an address", kKindSendFile, "http://news.example/b", "/srv/files/b.txt",
       true, "URL", "http://news.example/b"},
      {"notice", kKindNotice, "", "", false, "", ""},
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
      QTest::mouseClick(Child<QPushButton>(window, "cmdView"), Qt::LeftButton);
      EXPECT_EQ(platform.shellOpened, std::vector<std::string>{c.address});
    }
  }
}

TEST_F(HistoryWindowTest, AddressBoxIsDrawnOnTheButtonFaceWithoutBorder) {
  PopupInfo record = Posting("link", "2026/12/20 00:00:00");
  record.Kind = kKindSendURL;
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

  EXPECT_THROW(ShowHistory(site), AppError);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_EQ(ErrorContext, MessagePath("ニュース", ".HED") + "が見つかりません。");
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

TEST_F(HistoryWindowTest, EscapeClosesTheWindowFromAnyControl) {
  Open(site);
  QTest::keyClick(lstHeader(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace tdw::test
