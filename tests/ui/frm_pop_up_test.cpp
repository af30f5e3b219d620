#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <numeric>
#include <vector>

#include "core/enclosure.h"
#include "core/globals.h"
#include "qt_app_test.h"
#include "ui/frm_pop_up.h"
#include "ui/twips.h"

namespace tdw::test {
namespace {

class PopUpTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    SiteTable = {SiteEntry{"組み込み", "a/", false, true, false, "", ""},
                 SiteEntry{"サイト二", "b/", false, true, false, "", ""}};
  }

  // The window that ShowPopup opened.
  // `moreArrived` postings the run stored without a window, named 1, 2, ...
  QWidget* Show(const PopupInfo& record, int32_t site, int32_t moreArrived = 0) {
    std::vector<uint64_t> unshown(static_cast<size_t>(moreArrived));
    std::iota(unshown.begin(), unshown.end(), uint64_t{1});
    const QWidgetList before = QApplication::topLevelWidgets();
    ShowPopup(record, site, unshown);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("frmPopUp") && !before.contains(w)) return w;
    }
    return nullptr;
  }
};

TEST_F(PopUpTest, ShowsTheSiteAndThePosting) {
  PopupInfo posting;
  posting.Subject = "お知らせ";
  posting.Body = "本文です\r\n二行目";
  // Index 1 is the second entry of SiteTable, so the site name box must show サイト二.
  QWidget* popup = Show(posting, 1);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->windowTitle(), QStringLiteral("Tidewell Client - 新着情報"));
  EXPECT_EQ(popup->size(), TwipSize(7320, 3570));
  EXPECT_EQ(Child<QLineEdit>(popup, "txtSiteName")->text(), QStringLiteral("サイト二"));
  EXPECT_EQ(Child<QLineEdit>(popup, "txtSubject")->text(), QStringLiteral("お知らせ"));
  // The posting's CR LF must come out as a single line break, without an empty line or a stray CR.
  EXPECT_EQ(Child<QPlainTextEdit>(popup, "txtBody")->toPlainText(),
            QStringLiteral("本文です\n二行目"));
  // The window keeps its site index in a label that the user does not see.
  EXPECT_EQ(Child<QLabel>(popup, "lblSiteIndex")->text(), QStringLiteral("1"));
  EXPECT_FALSE(Child<QLabel>(popup, "lblSiteIndex")->isVisible());
  EXPECT_TRUE(Child<QLineEdit>(popup, "txtSubject")->isReadOnly());
  EXPECT_TRUE(Child<QPlainTextEdit>(popup, "txtBody")->isReadOnly());
  struct Case {
    const char* name;
    QString text;
  };
  const Case captions[] = {
      {"Label1(0)", QStringLiteral("ｻｲﾄ名")}, {"Label3", QStringLiteral("ｻﾌﾞｼﾞｪｸﾄ")},
      {"Label5", QStringLiteral("ﾒｯｾｰｼﾞ")},   {"cmdView", QStringLiteral("表示")},
      {"cmdOK", QStringLiteral("ＯＫ")},      {"cmdHistory", QStringLiteral("履歴")},
  };
  for (const Case& c : captions) {
    SCOPED_TRACE(c.name);
    QWidget* control = Child<QWidget>(popup, c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(CaptionOf(control), c.text);
  }
  EXPECT_EQ(Child<QWidget>(popup, "Frame1")->property("title").toString(),
            QStringLiteral("ポップアップ情報"));
  EXPECT_EQ(Child<QWidget>(popup, "txtURL")->toolTip(),
            QStringLiteral("このＵＲＬが送信されています"));
}

TEST_F(PopUpTest, TheAddressRowShowsTheSentAddressOrFileOrNothing) {
  const std::string file = std::filesystem::canonical(WriteFile("f.txt", "text")).string();
  struct Case {
    const char* name;
    std::string sendURL;
    std::string sendFile;
    bool shown;
    QString label;
    QString address;
  };
  const Case cases[] = {
      {"neither", "", "", false, {}, {}},
      {"both: the address wins", "http://a.example/x", file, true, "URL", "http://a.example/x"},
      {"only a file", "", file, true, QStringLiteral("ﾌｧｲﾙ"), QString::fromStdString(file)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupInfo posting;
    posting.SendURL = c.sendURL;
    posting.SendFile = c.sendFile;
    posting.Version = "1.0";  // popup information's own: its sent file is no enclosure
    QWidget* popup = Show(posting, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(Child<QWidget>(popup, "txtEnclosure")->isVisible());
    auto* label = Child<QLabel>(popup, "lblURL");
    auto* address = Child<QLineEdit>(popup, "txtURL");
    auto* view = Child<QPushButton>(popup, "cmdView");
    EXPECT_EQ(label->isVisible(), c.shown);
    EXPECT_EQ(address->isVisible(), c.shown);
    EXPECT_EQ(view->isVisible(), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(label->text(), c.label);
    EXPECT_EQ(address->text(), c.address);
    platform.shellOpened.clear();
    if (c.sendURL.empty()) {
      platform.ExpectMessage("次のファイルを開きます。よろしいですか?\r\n" + file,
                             MessageStyle::kYesNo, MessageAnswer::kYes);
    }
    view->click();
    EXPECT_EQ(platform.shellOpened, std::vector<std::string>{c.address.toStdString()});
  }
}

TEST_F(PopUpTest, AFeedsEnclosureHasARowOfItsOwnWithItsTypeAndSize) {
  struct Case {
    const char* name;
    std::string sendURL;
    Enclosure enclosure;
    bool addressRow;
    QString info;
  };
  const Case cases[] = {
      {"beside the item's link",
       "https://pod.example/42",
       {"https://cdn.example/42.mp3", "audio/mpeg", 24986239},
       true,
       QStringLiteral("audio/mpeg・23.8 MB")},
      {"without a link: not shown as a sent file as well",
       "",
       {"https://cdn.example/a.jpg", "image/jpeg", 900},
       false,
       QStringLiteral("image/jpeg・900 バイト")},
      {"neither type nor size", "", {"https://cdn.example/f", "", std::nullopt}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupInfo posting;
    posting.SendURL = c.sendURL;
    KeepEnclosure(posting, c.enclosure);
    QWidget* popup = Show(posting, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Child<QLineEdit>(popup, "txtURL")->isVisible(), c.addressRow);
    EXPECT_EQ(CaptionOf(Child<QWidget>(popup, "lblEnclosure")), QStringLiteral("添付"));
    EXPECT_EQ(Child<QLineEdit>(popup, "txtEnclosure")->text(),
              QString::fromStdString(c.enclosure.address));
    EXPECT_EQ(Child<QLabel>(popup, "lblEnclosureInfo")->text(), c.info);
    auto* open = Child<QPushButton>(popup, "cmdEnclosure");
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(open->text(), QStringLiteral("開く"));
    // The body gives up the room of the row, and stays inside the frame.
    const QRect body = Child<QWidget>(popup, "txtBody")->geometry();
    EXPECT_GT(body.top(), Child<QWidget>(popup, "txtEnclosure")->geometry().bottom());
    EXPECT_LE(body.bottom(), Child<QWidget>(popup, "Frame1")->height());
    platform.shellOpened.clear();
    open->click();
    EXPECT_EQ(platform.shellOpened, std::vector<std::string>{c.enclosure.address});
  }
}

TEST_F(PopUpTest, ViewOpensTheRowsTextOnlyAsWhatTheRowIsFor) {
  const std::string file = std::filesystem::canonical(WriteFile("f.txt", "text")).string();
  const std::string launcher =
      std::filesystem::canonical(WriteFile("term.desktop", "[Desktop Entry]\nExec=xterm\n"))
          .string();
  struct Case {
    const char* name;
    std::string sendURL;
    std::string sendFile;
    std::vector<std::string> opened;
    std::string refusal;
    std::string question;  // answered yes
  };
  const Case cases[] = {
      {"an address without a scheme is http",
       "www.a.example/x",
       "",
       {"http://www.a.example/x"},
       "",
       ""},
      {"a local file in the file row",
       "",
       file,
       {file},
       "",
       "次のファイルを開きます。よろしいですか?\r\n" + file},
      {"a launcher in the file row",
       "",
       launcher,
       {},
       "このファイルはプログラムとして実行される種類のファイルのため開けません。\r\n" + launcher,
       ""},
      {"a local file in the address row",
       "file:///etc/passwd",
       "",
       {},
       "このアドレスは開けません。\r\nfile:///etc/passwd",
       ""},
      {"an option for the opener",
       "",
       "--version",
       {},
       "このファイルは開けません。\r\n--version",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupInfo posting;
    posting.SendURL = c.sendURL;
    posting.SendFile = c.sendFile;
    QWidget* popup = Show(posting, 0);
    ASSERT_NE(popup, nullptr);
    platform.shellOpened.clear();
    if (!c.refusal.empty()) platform.ExpectMessage(c.refusal, MessageStyle::kExclamation);
    if (!c.question.empty()) {
      platform.ExpectMessage(c.question, MessageStyle::kYesNo, MessageAnswer::kYes);
    }
    Child<QPushButton>(popup, "cmdView")->click();
    EXPECT_EQ(platform.shellOpened, c.opened);
  }
}

TEST_F(PopUpTest, LastWindowOfAFullRunTellsHowManyMoreBesideTheHistoryButton) {
  PopupInfo posting;
  posting.Subject = "お知らせ";
  posting.SendURL = "http://a.example/x";
  QWidget* plain = Show(posting, 1);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(Child<QPushButton>(plain, "cmdMore")->isVisible());

  QWidget* last = Show(posting, 1, 99999);
  ASSERT_NE(last, nullptr);
  auto* more = Child<QPushButton>(last, "cmdMore");
  EXPECT_TRUE(more->isVisible());
  EXPECT_EQ(more->text(), QStringLiteral("ほかに 99999 件の新着"));
  EXPECT_LE(more->fontMetrics().horizontalAdvance(more->text()), more->width())
      << "the largest count still fits";

  // The window keeps its layout: the note takes room no control uses.
  EXPECT_EQ(last->size(), plain->size());
  for (QWidget* control : plain->findChildren<QWidget*>()) {
    if (control->objectName().isEmpty() || control->objectName() == QLatin1String("cmdMore")) {
      continue;
    }
    SCOPED_TRACE(control->objectName().toStdString());
    QWidget* same = Child<QWidget>(last, control->objectName().toLatin1().constData());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->geometry(), control->geometry());
    if (same->parentWidget() == last && same->isVisible()) {
      EXPECT_FALSE(same->geometry().intersects(more->geometry()));
    }
  }
  EXPECT_TRUE(last->rect().contains(more->geometry()));
}

TEST_F(PopUpTest, EnterEscAndSpaceCloseTheWindowRightAfterItOpens) {
  // Return and Enter are separate keys in Qt, the second being the one on the number pad.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    QWidget* popup = Show(PopupInfo{}, 0);
    ASSERT_NE(popup, nullptr);
    popup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup));
    QWidget* focused = QApplication::focusWidget();
    // Nothing sets the focus here: the window must open with OK focused, since Space presses
    // whichever button has the focus.
    ASSERT_EQ(focused, Child<QWidget>(popup, "cmdOK"));
    QTest::keyClick(focused, key);
    EXPECT_FALSE(popup->isVisible());
  }
}

// Two popups exist side by side, and OK in one must act on its own window only.
TEST_F(PopUpTest, ClosingOneLeavesTheOthersOpen) {
  QWidget* first = Show(PopupInfo{}, 0);
  QWidget* second = Show(PopupInfo{}, 1);
  ASSERT_NE(first, second);
  Child<QPushButton>(first, "cmdOK")->click();
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
}

}  // namespace
}  // namespace tdw::test
