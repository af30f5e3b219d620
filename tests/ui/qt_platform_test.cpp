/*
 * Checks a plain QtPlatform against the real widgets it drives: message boxes, the wait cursor,
 * the lines of the site list, the count of open windows and the wait for events. A message box
 * blocks its caller, so those tests first queue a zero-delay timer, which fires inside the box's
 * own event loop, inspects the box and clicks a button to let the call return. The tests call
 * `real` directly, while the fixture's scripted platform stays installed; only the fetch test
 * swaps `real` in, because the client code reaches the platform that is installed.
 */
#include "ui/qt_platform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <thread>
#include <vector>

#include "client/fetch_step.h"
#include "core/messages.h"
#include "qt_app_test.h"
#include "support/loopback_http_server.h"
#include "ui/frm_site_list.h"
#include "ui/qt_text.h"

namespace tdw::test {
namespace {

class QtPlatformTest : public QtAppTest {
 protected:
  QtPlatform real;  // the platform itself, message boxes included
};

// The caption expected on a standard button. A button outside these four gives an empty string, so
// a box that shows one with any text fails the comparison.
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
    MessageStyle style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    MessageAnswer answer;
  };
  // kYesNo comes twice, once with Yes pressed and once with No, so the answer must follow the
  // click and not just the style.
  const Case cases[] = {
      {MessageStyle::kOk, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok,
       MessageAnswer::kOk},
      {MessageStyle::kStop, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
       MessageAnswer::kOk},
      {MessageStyle::kYesNoCancel, QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
       MessageAnswer::kCancel},
      {MessageStyle::kYesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::Yes, MessageAnswer::kYes},
      {MessageStyle::kYesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::No, MessageAnswer::kNo},
      {MessageStyle::kExclamation, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok,
       MessageAnswer::kOk},
      {MessageStyle::kInformation, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok,
       MessageAnswer::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.style));
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // A failed ASSERT leaves only this lambda, not the test; `seen` then stays false and the
      // check after the call reports it as well.
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_EQ(box->windowTitle(), QStringLiteral("TDW"));
      EXPECT_EQ(box->text(), QStringLiteral("本文"));
      EXPECT_EQ(box->icon(), c.icon);
      EXPECT_EQ(box->standardButtons(), c.buttons);
      for (QAbstractButton* button : box->buttons()) {
        EXPECT_EQ(button->text(), JapaneseName(box->standardButton(button)));
      }
      // The click ends the modal loop. Without it MessageBox would not return and the test would
      // hang.
      box->button(c.press)->click();
    });
    EXPECT_EQ(real.MessageBox("本文", c.style, "TDW"), c.answer);
    EXPECT_TRUE(seen);
  }
}

// Qt keeps override cursors on a stack, where each one set needs its own restore. Here three calls
// on and a single call off must leave the stack empty, so callers need not balance their calls.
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
  // The run of 120 letters has no space in it, so ordinary word wrapping finds no place to break
  // there.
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
    // U+200B is the zero width space, which allows a line break without showing anything. text()
    // returns a copy, so removing the breaks here leaves the label as it is.
    EXPECT_EQ(label->text().remove(QChar(0x200B)), Q(prompt)) << "nothing but breaks added";
    box->button(QMessageBox::Ok)->click();
  });
  real.MessageBox(prompt, MessageStyle::kStop, "TDW");
  EXPECT_TRUE(seen);
}

TEST_F(QtPlatformTest, AMessageIsShownAsPlainTextNeverAsMarkup) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    // QMessageBox starts out with Qt::AutoText, which would take the <b> in this prompt for rich
    // text and hide the tags.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->button(QMessageBox::Ok)->click();
  });
  real.MessageBox("<b>サイト</b>が見つかりません。", MessageStyle::kStop, "TDW");
  EXPECT_TRUE(seen);
}

// An @ alone must not bring the prefix: the third case has one inside an http address and stays
// unchanged, and an address that already has mailto: does not get a second one.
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
  real.ShowPopup(PopupInfo{}, 0, {});
  real.ShowPopup(PopupInfo{}, 0, {});
  real.SiteList().OpenVersionWindow();
  // The two popups and the version window make three; the site list and the option dialog are open
  // too but stay out of the count.
  EXPECT_EQ(real.OpenWindowCount(), 3);
  real.CloseOtherWindows();
  // No events are run after the closing, so the count must drop at once and not wait for deferred
  // deletions.
  EXPECT_EQ(real.OpenWindowCount(), 0);
  EXPECT_TRUE(real.SiteList().isVisible());
  EXPECT_NE(OpenWindow("frmOption"), nullptr);
}

TEST_F(QtPlatformTest, AClosedWindowIsNoLongerOpen) {
  real.SiteList().OpenVersionWindow();
  QWidget* about = OpenWindow("frmAbout");
  ASSERT_NE(about, nullptr);
  // The handle is the widget's address as a number, taken while the window is open, so asking
  // about it after the close does not touch the widget.
  const auto handle = reinterpret_cast<intptr_t>(about);
  EXPECT_TRUE(real.IsWindowOpen(handle));
  about->close();
  EXPECT_FALSE(real.IsWindowOpen(handle));
}

TEST_F(QtPlatformTest, AWaitForEventsEndsWhenAnotherThreadWakesIt) {
  // The delay gives the main thread time to be waiting already when the wake-up comes.
  std::thread other([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    real.WakeUp();
  });
  real.WaitForEvents();  // with no event of its own due, only the wake-up ends it
  other.join();

  real.WakeUp();
  real.WaitForEvents();  // a wake-up that came first ends the next wait at once
}

TEST_F(QtPlatformTest, ARunsFetchHandlesTimersWhileItWaitsAndEndsWithItsLastTransfer) {
  LoopbackHttpServer server;
  // The reply is held back for 300 ms while the timer fires every 20 ms, so about 15 ticks could
  // fit. Asking for just more than one leaves room for a slow machine.
  server.Serve("/slow", CannedReply{HttpReply(200, "late"), std::chrono::milliseconds(300)});
  HttpRequest request;
  request.host = server.host();
  request.path = "slow";
  request.agent = "test";
  int ticks = 0;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  InstallPlatform(&real);

  const std::vector<HttpResponse> responses = FetchAll({request});

  // `real` is destroyed with this fixture before the inherited `qt`, so the scripted platform goes
  // back in as soon as the fetch is done.
  InstallPlatform(&qt);
  EXPECT_EQ(responses.at(0).body, "late");
  EXPECT_GT(ticks, 1) << "the timer ran while the transfer was awaited";
}

}  // namespace
}  // namespace tdw::test
