/*
 * Drives the site list window with Qt mouse, key and timer calls and checks the outcome a user
 * would notice: layout, menu states, hiding, polling, the tray icon and shutdown. Controls are
 * reached by object name, and lines enter the list through the qt object. A menu is inspected
 * while it is open, so the inspection is queued before the event that opens it. Where polling
 * ticks are counted, the timer's handler is called directly, so the tests do not wait for real
 * periods. The Space and Ctrl+A tests wait for an active window first, because keyboard focus
 * depends on it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/globals.h"
#include "qt_app_test.h"
#include "ui/frm_pop_up.h"
#include "ui/frm_site_list.h"
#include "ui/site_marks.h"
#include "ui/tray_icon.h"
#include "ui/twips.h"
#include "ui/unread_count_delegate.h"

namespace tdw::test {
namespace {

class SiteListTest : public QtAppTest {
 protected:
  frmSiteList& window() { return qt.SiteList(); }
  QListView* lstSite() { return Child<QListView>(&window(), "lstSite"); }
  QMenu* mnuSite() { return Child<QMenu>(&window(), "mnuSite"); }
  QMenu* mnuTaskRight() { return Child<QMenu>(&window(), "mnuTaskRight"); }
  QTimer* timLoadNews() { return Child<QTimer>(&window(), "timLoadNews"); }

  // Runs `inspect` on the menu that pops up while `open` runs, then closes the menu.
  void WhileMenuOpen(const std::function<void()>& open,
                     const std::function<void(QMenu*)>& inspect) {
    // Stays false when no menu appears, which turns a missing menu into a failure after open()
    // returns.
    bool seen = false;
    // Queued before open() because the menu runs its event loop inside that call; the zero timer
    // then fires from within that loop. Queued afterwards, it would come too late.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // A failed ASSERT leaves just this lambda, so the caller still goes on to the check of
      // `seen`.
      ASSERT_NE(menu, nullptr);
      seen = true;
      inspect(menu);
      // Closing the menu ends its loop and lets open() return; without this the test would hang.
      menu->close();
    });
    open();
    EXPECT_TRUE(seen) << "no menu popped up";
  }

  // Takes a snapshot keyed by object name, so later changes to the actions do not show in it.
  // Separators are left out because they are not items a user can choose.
  std::map<QString, bool> EnabledItems(QMenu* menu) {
    std::map<QString, bool> enabled;
    for (QAction* item : menu->actions()) {
      if (!item->isSeparator()) enabled[item->objectName()] = item->isEnabled();
    }
    return enabled;
  }

  // Gives a known start: an item found disabled in the open menu was then disabled by the opening
  // itself, not by earlier state.
  void EnableAllSiteItems() {
    for (QAction* item : mnuSite()->actions()) item->setEnabled(true);
  }

  // Clears first, so that lines[n] ends up in row n whatever the list held before.
  void ShowLines(const std::vector<std::string>& lines) {
    qt.ClearSiteLines();
    for (const std::string& line : lines) qt.AppendSiteLine(line);
  }

  // Sends a release without a press, so the view gets no press that could change its selection. It
  // goes to the viewport, where Qt's item views take their mouse events.
  void ReleaseOnList(Qt::MouseButton button) {
    QTest::mouseRelease(lstSite()->viewport(), button, {}, QPoint(5, 5));
  }
};

// One control's expected state; `name` is its object name, `text` stays empty for a control
// without a caption, and `twips` is converted before the comparison.
struct ControlCase {
  const char* name;
  QString text;
  QRect twips;
};

TEST_F(SiteListTest, ControlsHaveTheirNamesCaptionsAndPlaces) {
  // The column heads stand over their fields, which the lines' status marks move right.
  const int mark = kSiteMarkTwips;
  // The four heads shift by `mark` while the list and the buttons do not: Label2, for example,
  // starts at 2040 + mark.
  const ControlCase cases[] = {
      {"Label1", QStringLiteral("サイト名"), {120 + mark, 120, 1455, 255}},
      {"Label2", QStringLiteral("アドレス"), {2040 + mark, 120, 1215, 255}},
      {"Label3", QStringLiteral("最終更新日"), {3600 + mark, 120, 1095, 255}},
      {"Label4", QStringLiteral("有効"), {4560 + mark, 120, 495, 255}},
      {"lstSite", QString(), {120, 360, 5700, 2220}},
      {"chkPopupDialog",
       QStringLiteral("ポップアップ情報を取得したらポップアップして表示する"),
       {240, 2760, 4695, 255}},
      {"cmdEnd", QStringLiteral("常駐解除"), {120, 3240, 1095, 300}},
      {"cmdTasktray", QStringLiteral("閉じる"), {1320, 3240, 1095, 300}},
      {"cmdOption", QStringLiteral("ｵﾌﾟｼｮﾝ"), {2640, 3240, 1095, 300}},
      {"cmdAbout", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"), {3840, 3240, 1335, 300}},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* control = Child<QWidget>(&window(), c.name);
    // Stops the test here, since the lines below use the pointer.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(),
              TwipRect(c.twips.x(), c.twips.y(), c.twips.width(), c.twips.height()));
    EXPECT_EQ(CaptionOf(control), c.text);
  }
  EXPECT_EQ(window().windowTitle(), QStringLiteral("Tidewell Client - サイト一覧"));
  // Wider than designed, for the unread counts' column, headed over the counts.
  EXPECT_EQ(window().size(), TwipSize(5925, 3645));
  auto* label5 = Child<QLabel>(&window(), "Label5");
  EXPECT_EQ(label5->text(), QStringLiteral("未読"));
  // An empty cell at the origin yields the count field's offset inside a line. The list's x and
  // frame width are added below to bring it into window coordinates.
  const QRect counts = UnreadCountDelegate::CountField(QRect(), lstSite()->font());
  EXPECT_EQ(label5->x(), lstSite()->x() + lstSite()->frameWidth() + counts.left());
  // The usable width is the list less both frame edges and the bar's preferred width. The size
  // hint serves because the bar need not be showing at this moment.
  EXPECT_GE(lstSite()->width() - 2 * lstSite()->frameWidth() -
                lstSite()->verticalScrollBar()->sizeHint().width(),
            counts.right())
      << "the counts stay clear of a scroll bar";
  // Equal minimum and maximum sizes are what fix the window's size in Qt.
  EXPECT_EQ(window().minimumSize(), window().maximumSize());
  EXPECT_FALSE(window().windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(lstSite()->toolTip(), QStringLiteral("サイトの一覧です"));
  EXPECT_EQ(Child<QCheckBox>(&window(), "chkPopupDialog")->toolTip(),
            QStringLiteral("ポップアップ表示を停止します　ただし通信異常の説明は表示されます"));
  EXPECT_EQ(lstSite()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(SiteListTest, MenusHoldTheirItemsInOrder) {
  // Flattens a menu to "name=caption" entries with "-" for a separator, so one list comparison
  // covers names, captions, order and separators, and a failure prints the whole menu.
  auto captions = [](QMenu* menu) {
    QStringList items;
    for (QAction* item : menu->actions()) {
      items << (item->isSeparator() ? QStringLiteral("-")
                                    : item->objectName() + "=" + item->text());
    }
    return items;
  };
  EXPECT_EQ(mnuSite()->title(), QStringLiteral("ｻｲﾄ情報(&S)"));
  EXPECT_EQ(captions(mnuSite()),
            QStringList({QStringLiteral("mnuSiteReload=新着情報受信(&L)"), "-",
                         QStringLiteral("mnuViewHistory=履歴(&H)"),
                         QStringLiteral("mnuViewArrivals=新着一覧(&N)"),
                         QStringLiteral("mnuViewHomePage=ﾎｰﾑﾍﾟｰｼﾞ(P)"),
                         QStringLiteral("mnuSendMail=ｻｲﾄ管理者にﾒｰﾙを送信(&S)"), "-",
                         QStringLiteral("mnuSiteAdd=ｻｲﾄの追加(&A)"),
                         QStringLiteral("mnuSiteEdit=ｻｲﾄの修正(&R)"),
                         QStringLiteral("mnuSiteRm=ｻｲﾄの削除(&D)")}));
  EXPECT_EQ(mnuTaskRight()->title(), QStringLiteral("ﾀｽｸﾄﾚｲ右ｸﾘｯｸ(&R)"));
  EXPECT_EQ(
      captions(mnuTaskRight()),
      QStringList(
          {QStringLiteral("mnuSiteList=ｻｲﾄﾘｽﾄ表示(&L)"), QStringLiteral("mnuArrivals=新着一覧(&N)"),
           QStringLiteral("mnuReloadALL=全てのｻｲﾄの新着受信(&R)"),
           QStringLiteral("mnuOption=ｵﾌﾟｼｮﾝ設定(&O)"), QStringLiteral("mnuVersion=ﾊﾞｰｼﾞｮﾝ情報(&V)"),
           QStringLiteral("mnuEnd2=終了(&X)")}));
}

// The items are disabled just while the menu is open. The second pass of the loop therefore also
// depends on the first having restored them.
TEST_F(SiteListTest, WithoutSelectionOnlyAddingASiteAndTheArrivalsAreEnabled) {
  EnableAllSiteItems();
  ShowLines({"a", "b"});
  window().show();
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    SCOPED_TRACE(button);
    WhileMenuOpen([&] { ReleaseOnList(button); },
                  [&](QMenu* menu) {
                    // Both buttons have to bring up the window's own menu, not a copy or another
                    // popup.
                    EXPECT_EQ(menu, mnuSite());
                    for (const auto& [name, enabled] : EnabledItems(menu)) {
                      EXPECT_EQ(enabled, name == QLatin1String("mnuSiteAdd") ||
                                             name == QLatin1String("mnuViewArrivals"))
                          << name.toStdString();
                    }
                  });
    // Enabled again once the menu has closed.
    for (const auto& [name, enabled] : EnabledItems(mnuSite())) {
      EXPECT_TRUE(enabled) << name.toStdString();
    }
  }
}

TEST_F(SiteListTest, WithASelectionTheSiteItemsKeepTheirState) {
  EnableAllSiteItems();
  ShowLines({"a", "b"});
  // Row 1 is the second line; having any selection is what keeps the items from being disabled
  // here.
  SelectLine(lstSite(), 1);
  window().show();
  WhileMenuOpen([&] { ReleaseOnList(Qt::RightButton); },
                [&](QMenu* menu) {
                  for (const auto& [name, enabled] : EnabledItems(menu)) {
                    EXPECT_TRUE(enabled) << name.toStdString();
                  }
                });
}

// Uses a full click, because in a Qt view it is normally the press that selects. mnuSiteRm serves
// as the probe, since it is disabled without a selection.
TEST_F(SiteListTest, ARightClickLeavesTheSelectionAsItWas) {
  EnableAllSiteItems();
  ShowLines({"a", "b"});
  window().show();
  // Taken after show(), when the list has its layout. The point is in viewport coordinates, which
  // is where the clicks are sent.
  const QPoint onSecondLine = lstSite()->visualRect(lstSite()->model()->index(1, 0)).center();
  WhileMenuOpen(
      [&] { QTest::mouseClick(lstSite()->viewport(), Qt::RightButton, {}, onSecondLine); },
      [&](QMenu* menu) { EXPECT_FALSE(EnabledItems(menu)[QStringLiteral("mnuSiteRm")]); });
  EXPECT_FALSE(lstSite()->selectionModel()->hasSelection());

  // With row 0 selected and the click landing on row 1, the selected line stays row 0, so the
  // menu's items apply to that and not to the line under the pointer.
  SelectLine(lstSite(), 0);
  WhileMenuOpen(
      [&] { QTest::mouseClick(lstSite()->viewport(), Qt::RightButton, {}, onSecondLine); },
      [&](QMenu* menu) { EXPECT_TRUE(EnabledItems(menu)[QStringLiteral("mnuSiteRm")]); });
  EXPECT_EQ(lstSite()->currentIndex().row(), 0);
}

TEST_F(SiteListTest, SpaceOnTheListOpensTheSiteMenu) {
  window().show();
  window().activateWindow();
  // A widget gets the keyboard focus when its window is active, so without this wait the
  // hasFocus() check could fail for reasons unrelated to the list.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  lstSite()->setFocus();
  ASSERT_TRUE(lstSite()->hasFocus());
  WhileMenuOpen([&] { QTest::keyClick(lstSite(), Qt::Key_Space); },
                [&](QMenu* menu) { EXPECT_EQ(menu, mnuSite()); });
}

// Counts how often the list asks for the size of a line.
class MeasuringDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++measured;
    return QStyledItemDelegate::sizeHint(option, index);
  }
  // Mutable because sizeHint is const in the base class and still has to count.
  mutable int measured = 0;
};

// Measuring all 300 lines after each single change would make a refresh slow, so the test counts
// size requests and expects none until the last line changes.
TEST_F(SiteListTest, ChangedLinesAreDrawnAgainWithoutTheListBeingMeasured) {
  std::vector<std::string> lines;
  for (int k = 0; k < 300; ++k) lines.push_back("line " + std::to_string(k));
  ShowLines(lines);
  window().show();
  MeasuringDelegate delegate;
  QAbstractItemDelegate* const original = lstSite()->itemDelegate();
  // The view does not take ownership, and this delegate lives on the stack, so the original has to
  // be put back before the test returns.
  lstSite()->setItemDelegate(&delegate);
  ProcessEvents();
  // Shows that the counter works; otherwise the zero expected later would prove nothing.
  ASSERT_GT(delegate.measured, 0) << "a new delegate lays the list out";
  delegate.measured = 0;

  // One line at a time, with an event turn after each, as reception refreshes them.
  for (int k = 0; k < 299; ++k) {
    qt.ReplaceSiteLines({{k, "changed " + std::to_string(k)}});
    ProcessEvents();
  }
  // Several lines in one call, two adjacent and one apart, so that a batch spanning rows 5 to 40
  // is covered as well.
  qt.ReplaceSiteLines({{5, "five"}, {6, "six"}, {40, "forty"}});
  ProcessEvents();
  EXPECT_EQ(delegate.measured, 0);
  // Row 4 keeps its text from the loop, while row 6 was overwritten by the batch.
  EXPECT_EQ(LinesOf(lstSite())[4], QStringLiteral("changed 4"));
  EXPECT_EQ(LinesOf(lstSite())[6], QStringLiteral("six"));

  // Every line takes the size of the last one: only its change lays the list out.
  qt.ReplaceSiteLines({{299, "the last line"}});
  ProcessEvents();
  EXPECT_GT(delegate.measured, 0);
  lstSite()->setItemDelegate(original);
}

// Opening a menu would block inside the release, so reaching the next line already means that none
// was run.
TEST_F(SiteListTest, AnotherMouseButtonDoesNothing) {
  window().show();
  ReleaseOnList(Qt::MiddleButton);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(platform.messages.empty());
}

// Each request starts from a visible window and has to end with it hidden and not minimised, so a
// later show() brings it up in its normal state.
TEST_F(SiteListTest, EveryCloseRequestAndMinimisingOnlyHide) {
  const std::pair<const char*, std::function<void()>> requests[] = {
      {"close box", [&] { window().close(); }},
      {"閉じる", [&] { Child<QAbstractButton>(&window(), "cmdTasktray")->click(); }},
      {"Esc",
       [&] {
         lstSite()->setFocus();
         QTest::keyClick(lstSite(), Qt::Key_Escape);
       }},
      {"minimise",
       [&] {
         window().showMinimized();
         // The change to the minimised state reaches the window as an event, which has to be
         // handled before the window can hide itself.
         ProcessEvents();
       }},
  };
  for (const auto& [name, request] : requests) {
    SCOPED_TRACE(name);
    window().show();
    ASSERT_TRUE(window().isVisible());
    request();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(window().isMinimized());
  }
  // Shown again through the tray menu's item.
  window().mnuSiteList_Click();
  EXPECT_TRUE(window().isVisible());
}

// Ticks 1 to 59 just raise the counter; the 60th resets it to 0 and applies the new interval. A
// reload time of "10" gives 10000 ms, and 60 such ticks take 600 s, or ten minutes.
TEST_F(SiteListTest, EveryPollPeriodIsSixtyTicksThenTheIntervalFollowsTheReloadTime) {
  Options.reloadTime = "10";
  window().SetPollInterval(3000);
  for (int tick = 1; tick < 60; ++tick) window().timLoadNews_Timer();
  EXPECT_EQ(window().Ticks(), 59);
  EXPECT_EQ(timLoadNews()->interval(), 3000);
  window().timLoadNews_Timer();
  EXPECT_EQ(window().Ticks(), 0);
  EXPECT_TRUE(timLoadNews()->isActive());
  EXPECT_EQ(timLoadNews()->interval(), 10000);
}

TEST_F(SiteListTest, IntervalZeroStopsThePollTimer) {
  window().SetPollInterval(3000);
  ASSERT_TRUE(timLoadNews()->isActive());
  // A QTimer with interval 0 would fire on each turn of the event loop, so zero has to be treated
  // as a stop.
  window().SetPollInterval(0);
  EXPECT_FALSE(timLoadNews()->isActive());
}

TEST_F(SiteListTest, CtrlAHeldSelectsTheWholePopupBody) {
  frmSiteList& keyTimerOwner = window();
  // The popup is shown for site index 0, so the table needs an entry there.
  SiteTable.push_back(SiteEntry{"site", "host/", false, true, false, "", ""});
  PopupInfo posting;
  posting.Body = "first line\r\n二行目の本文";
  ShowPopup(posting, 0);
  QWidget* popup = OpenWindow("frmPopUp");
  ASSERT_NE(popup, nullptr);
  auto* body = Child<QPlainTextEdit>(popup, "txtBody");
  popup->activateWindow();
  body->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(popup));
  ASSERT_EQ(QApplication::focusWidget(), body);
  EXPECT_FALSE(body->textCursor().hasSelection());

  // Pressed without a release, so that both keys count as held when the handler looks.
  QTest::keyPress(body, Qt::Key_Control);
  QTest::keyPress(body, Qt::Key_A, Qt::ControlModifier);
  body->moveCursor(QTextCursor::End);  // whatever the box did with the keys itself
  keyTimerOwner.timKeyCheck_Timer();
  // Lengths are compared, not texts, because selectedText() separates lines with U+2029 where
  // toPlainText() uses a newline; each is one character.
  EXPECT_EQ(body->textCursor().selectedText().size(), body->toPlainText().size());
  QTest::keyRelease(body, Qt::Key_A, Qt::ControlModifier);
  QTest::keyRelease(body, Qt::Key_Control);

  // Released keys select nothing.
  body->moveCursor(QTextCursor::End);
  keyTimerOwner.timKeyCheck_Timer();
  EXPECT_FALSE(body->textCursor().hasSelection());
}

TEST_F(SiteListTest, TrayTipIsProductAndVersion) {
  EXPECT_EQ(TrayTipText(), QStringLiteral("Tidewell Client 1.14"));
}

TEST_F(SiteListTest, ALeftClickOnTheTrayIconShowsTheWindowInTheNormalState) {
  window().AddTrayIcon();
  EXPECT_EQ(window().Tray()->ToolTip(), QStringLiteral("Tidewell Client 1.14"));
  window().show();
  window().showMinimized();
  ProcessEvents();
  ASSERT_FALSE(window().isVisible());
  // Context is the right click, which belongs to the tray menu and must leave the window hidden;
  // Trigger is the left click.
  window().Tray()->Activated(QSystemTrayIcon::Context);
  EXPECT_FALSE(window().isVisible());
  window().Tray()->Activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(window().isVisible());
  EXPECT_FALSE(window().isMinimized());
}

TEST_F(SiteListTest, EndingRemovesTheTrayIconThenEndsTheProcess) {
  bool ended = false;
  // Replaces the real exit, which would end the test run. The check inside it fixes the order: the
  // icon is gone before the process ends.
  window().endProcess = [&] {
    EXPECT_FALSE(window().HasTrayIcon());
    ended = true;
  };
  window().AddTrayIcon();
  window().show();
  Child<QAbstractButton>(&window(), "cmdEnd")->click();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(window().isVisible());
}

TEST_F(SiteListTest, EndingLetsNoPollTickThatFellDueRun) {
  bool ended = false;
  window().endProcess = [&] { ended = true; };
  // One short of the 60 ticks, so a single further tick would start a poll and set the counter
  // back to 0.
  window().LETSec(59);
  window().SetPollInterval(1);
  // Sleeping handles no events, so the 1 ms timer is overdue but undelivered when EndProgram
  // starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the 60th tick is due
  window().EndProgram();
  EXPECT_TRUE(ended);
  EXPECT_EQ(window().Ticks(), 59) << "a poll started while the program ended";
}

}  // namespace
}  // namespace tdw::test
