#include "ui/qt_platform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QTimer>

#include "core/messages.h"
#include "qt_app_test.h"
#include "ui/frm_site_list.h"
#include "ui/qt_text.h"

namespace tdw::test {
namespace {

class QtPlatformTest : public QtAppTest {
 protected:
  QtPlatform real;  // the platform itself, message boxes included
};

QString JapaneseName(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Yes: return QStringLiteral("はい");
    case QMessageBox::No: return QStringLiteral("いいえ");
    case QMessageBox::Cancel: return QStringLiteral("キャンセル");
    case QMessageBox::Ok: return QStringLiteral("OK");
    default: return {};
  }
}

TEST_F(QtPlatformTest, MessageBoxesHaveTheirIconButtonsAndCaption) {
  struct Case {
    int16_t style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    int16_t answer;
  };
  const Case cases[] = {
      {0, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, kAnswerOk},
      {16, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, kAnswerOk},
      {35, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Cancel, kAnswerCancel},
      {36, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, kAnswerYes},
      {36, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, kAnswerNo},
      {48, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, kAnswerOk},
      {64, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, kAnswerOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_EQ(box->windowTitle(), QStringLiteral("TDW"));
      EXPECT_EQ(box->text(), QStringLiteral("本文"));
      EXPECT_EQ(box->icon(), c.icon);
      EXPECT_EQ(box->standardButtons(), c.buttons);
      for (QAbstractButton* button : box->buttons()) {
        EXPECT_EQ(button->text(), JapaneseName(box->standardButton(button)));
      }
      box->button(c.press)->click();
    });
    EXPECT_EQ(real.MessageBox("本文", c.style, "TDW"), c.answer);
    EXPECT_TRUE(seen);
  }
}

TEST_F(QtPlatformTest, OneBusyPointerOffEndsTheHourglass) {
  real.BusyPointer(true);
  real.BusyPointer(true);
  real.BusyPointer(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  real.BusyPointer(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtPlatformTest, AMessageWithALongPathWrapsInsteadOfClipping) {
  const std::string path = "/home/user/" + std::string(120, 'a') + "/tidewell/dat/MSGサイト.HED";
  const std::string prompt = path + "が見つかりません。";
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_LT(box->width(), QFontMetrics(label->font()).horizontalAdvance(Q(prompt)))
        << "the text wraps";
    EXPECT_LE(label->minimumSizeHint().width(), label->width()) << "no line is clipped";
    EXPECT_EQ(label->text().remove(QChar(0x200B)), Q(prompt)) << "nothing but breaks added";
    box->button(QMessageBox::Ok)->click();
  });
  real.MessageBox(prompt, kStyleStop, "TDW");
  EXPECT_TRUE(seen);
}

TEST_F(QtPlatformTest, AMessageIsShownAsPlainTextNeverAsMarkup) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->button(QMessageBox::Ok)->click();
  });
  real.MessageBox("<b>サイト</b>が見つかりません。", kStyleStop, "TDW");
  EXPECT_TRUE(seen);
}

TEST_F(QtPlatformTest, ABareMailAddressOpensAsMailto) {
  const std::pair<std::string, std::string> cases[] = {
      {"admin@site.example", "mailto:admin@site.example"},
      {"mailto:admin@site.example", "mailto:admin@site.example"},
      {"http://user@site.example/page", "http://user@site.example/page"},
      {"http://site.example/", "http://site.example/"},
      {"/home/user/file.txt", "/home/user/file.txt"},
  };
  for (const auto& [target, argument] : cases) {
    SCOPED_TRACE(target);
    EXPECT_EQ(ShellOpenArgument(target), argument);
  }
}

TEST_F(QtPlatformTest, SiteLinesAreTheLinesOfTheList) {
  real.ClearSiteLines();
  real.AppendSiteLine("zero");
  real.AppendSiteLine("one");
  real.AppendSiteLine("two");
  real.AppendSiteLine("three");
  real.ReplaceSiteLines({{3, "THREE"}, {1, "ONE"}, {7, "no such line"}, {-1, "nor this"}});
  real.RemoveSiteLine(0);
  real.RemoveSiteLine(5);
  ASSERT_EQ(real.SiteLineCount(), 3);
  EXPECT_EQ(LinesOf(Child<QListView>(&real.SiteList(), "lstSite")),
            QStringList({QStringLiteral("ONE"), QStringLiteral("two"), QStringLiteral("THREE")}));
}

TEST_F(QtPlatformTest, OtherWindowsAreCountedAndClosedButNotTheListOrOptions) {
  real.SiteList().show();
  real.SiteList().OpenOptionDialog();
  real.ShowPopup(PopupInfo{}, 0, 0);
  real.ShowPopup(PopupInfo{}, 0, 0);
  real.SiteList().OpenVersionWindow();
  EXPECT_EQ(real.OpenWindowCount(), 3);
  real.CloseOtherWindows();
  EXPECT_EQ(real.OpenWindowCount(), 0);
  EXPECT_TRUE(real.SiteList().isVisible());
  EXPECT_NE(OpenWindow("frmOption"), nullptr);
}

TEST_F(QtPlatformTest, AClosedWindowIsNoLongerOpen) {
  real.SiteList().OpenVersionWindow();
  QWidget* about = OpenWindow("frmAbout");
  ASSERT_NE(about, nullptr);
  const auto handle = reinterpret_cast<intptr_t>(about);
  EXPECT_TRUE(real.IsWindowOpen(handle));
  about->close();
  EXPECT_FALSE(real.IsWindowOpen(handle));
}

}  // namespace
}  // namespace tdw::test
