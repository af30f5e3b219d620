// Announcements as desktop notifications, from the Qt platform through QtDBus to a notification
// service of the test's own on a private session bus, and the user's clicks back.
#include "ui/desktop_notifications.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusMessage>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "client/arrivals.h"
#include "core/globals.h"
#include "qt_app_test.h"
#include "sites_fixture.h"
#include "storage/message_store.h"
#include "support/notification_server.h"
#include "support/private_session_bus.h"
#include "ui/frm_arrivals.h"

namespace tdw::test {
namespace {

// Sends announcements through the real D-Bus path to a notification service inside the test, then
// plays the service's part by invoking actions and closing notifications. SetUp makes two sites
// and selects desktop notifications; StartServer must come before the first popup in a test that
// wants the service. Calls and signals travel over the bus, so each effect is awaited by
// processing events. What the user would see is then read from the recorded calls, the open
// windows and the unread counts.
class DesktopNotificationsTest : public QtAppTest {
 protected:
  // The order of the AddSite calls fixes the numbers the tests use: the support site is 0 and the
  // shop is 1. The mode is set after the base fixture's SetUp, which has to run first.
  void SetUp() override {
    QtAppTest::SetUp();
    CreateSiteStore();
    AddSite("たいどうぇるさぽーと", "support.tidewell.example/popup/tdwinfo.txt");
    AddSite("お店", "shop.example/info.txt");
    PopupOptions.mode = PopupMode::kDesktopNotifications;
  }

  // A separate step and not part of SetUp, because one test needs a bus without a service and
  // others need different capabilities.
  void StartServer(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")}) {
    server = std::make_unique<NotificationServer>(bus.address(), std::move(capabilities));
    ASSERT_TRUE(server->ok());
  }

  // The calls, once `count` have come.
  const std::vector<NotifyCall>& WaitForCalls(size_t count) {
    // Waits for at least `count` calls and gives up at the limit, so the list can be shorter or
    // longer. Callers that care about the exact number compare the size themselves.
    ProcessEventsUntil([&] { return server->calls().size() >= count; }, 20);
    return server->calls();
  }

  // The address is what gives a notification its "view" action; a plain Posting has none.
  static PopupInfo WithAddress(const std::string& subject) {
    PopupInfo posting = Posting(subject, "2026/12/20 09:00:00");
    posting.SendURL = "http://shop.example/new";
    return posting;
  }

  static int PopupWindows() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Hidden windows can also be among the top-level widgets, so only visible ones count.
      if (w->objectName() == QLatin1String("frmPopUp") && w->isVisible()) ++count;
    }
    return count;
  }

  // A posting a run stored: in the history and arrived.
  static uint64_t Arrive(int32_t site, const std::string& subject, const std::string& date) {
    const PopupInfo posting = Posting(subject, date);
    AddRecord(site, posting);
    NoteArrival(site, StoredMessage(posting));
    // The digest identifies the posting afterwards: tests pass it to ShowPopup or ShowHeldSummary
    // to say which arrivals are meant.
    return ArrivalDigestOf(posting);
  }

  // The subjects the arrivals window lists, in its order.
  static std::vector<std::string> ListedSubjects() {
    std::vector<std::string> subjects;
    // The arrivals window must already be open, so callers first wait for IfOpen to return it.
    auto* tree = frmArrivals::IfOpen()->findChild<QTreeWidget*>(QStringLiteral("tvwArrivals"));
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
      // Items without a parent are the top level of the tree, not postings, and are left out.
      if ((*it)->parent() != nullptr) subjects.push_back((*it)->text(0).toStdString());
    }
    return subjects;
  }

  // Declared before the server, so it is destroyed after it and the service never outlives its
  // bus.
  PrivateSessionBus bus{false};
  std::unique_ptr<NotificationServer> server;
};

TEST_F(DesktopNotificationsTest, EachAnnouncementIsANotificationThatUpdatesItsSitesOwn) {
  StartServer();
  PopupInfo first = WithAddress("新製品のお知らせ");
  first.Body = "一行目\r\n" + std::string(300, 'x');
  qt.ShowPopup(first, 1, {});
  // A feed's newest items come in one run, one right after the other.
  qt.ShowPopup(Posting("開店しました", "2026/12/20 10:00:00"), 1, {11, 12, 13, 14});
  qt.ShowPopup(Posting("お知らせ", "2026/12/20 11:00:00"), 0, {});
  ASSERT_EQ(WaitForCalls(3).size(), 3u);
  // The site's second waits for the id of its first; the other site's goes meanwhile.
  const auto call = [&](const char* summary) {
    for (const NotifyCall& c : server->calls()) {
      if (c.summary == QString::fromUtf8(summary)) return c;
    }
    ADD_FAILURE() << "no notification " << summary;
    return NotifyCall{};
  };

  const NotifyCall shop = call("お店：新製品のお知らせ");
  EXPECT_EQ(shop.appName, QStringLiteral("Tidewell Client"));
  EXPECT_EQ(shop.appIcon, QStringLiteral("tidewell"));
  // In the notification protocol 0 means that nothing is replaced.
  EXPECT_EQ(shop.replacesId, 0u);
  // The line end becomes a plain \n and the text is cut after 200 characters: three characters and
  // the line end make 4, then 196 of the 300 x, then the ellipsis.
  EXPECT_EQ(shop.body, QStringLiteral("一行目\n") + QString(196, u'x') + u'…');
  // Actions are a flat list of pairs, each a key followed by its label. "default" is the click on
  // the notification itself.
  EXPECT_EQ(shop.actions, QStringList({"default", "開く", "view", "表示", "history", "履歴"}));
  EXPECT_EQ(shop.hints.value(QStringLiteral("desktop-entry")).toString(),
            QStringLiteral("tidewell"));
  EXPECT_TRUE(shop.hints.value(QStringLiteral("suppress-sound")).toBool()) << "the sound is off";
  // With -1 the service decides how long the notification stays.
  EXPECT_EQ(shop.expireTimeout, -1);

  EXPECT_EQ(server->calls().front().summary, shop.summary);
  const NotifyCall again = call("お店：開店しました");
  EXPECT_EQ(again.replacesId, shop.id) << "the site's notification is updated, not stacked";
  EXPECT_EQ(again.body, QStringLiteral("本文\nほかに 4 件の新着"));
  EXPECT_EQ(again.actions,
            QStringList({"default", "開く", "history", "履歴", "arrivals", "ほかに 4 件の新着"}))
      << "no address";

  EXPECT_EQ(call("たいどうぇるさぽーと：お知らせ").replacesId, 0u) << "another site's";
  EXPECT_EQ(PopupWindows(), 0);
}

TEST_F(DesktopNotificationsTest, AClosedNotificationIsNotReplacedByTheNext) {
  StartServer();
  qt.ShowPopup(Posting("一つ目", "2026/12/20 09:00:00"), 1, {});
  const uint id = WaitForCalls(1).front().id;
  server->Close(id);
  // The condition is never true, so this processes events for the full limit. It gives the closing
  // signal time to arrive; otherwise the next popup could still carry the old id.
  ProcessEventsUntil([] { return false; }, 1);
  qt.ShowPopup(Posting("二つ目", "2026/12/20 10:00:00"), 1, {});
  ASSERT_EQ(WaitForCalls(2).size(), 2u);
  EXPECT_EQ(server->calls()[1].replacesId, 0u);
}

// One kind of service: what it says it can do and the body it must then receive. The name becomes
// part of the test's name, so it may hold only letters and digits.
struct MarkupCase {
  const char* name;
  QStringList capabilities;
  QString body;
};

class DesktopNotificationsMarkupTest : public DesktopNotificationsTest,
                                       public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(DesktopNotificationsMarkupTest, TextIsEscapedOnlyForAServiceThatReadsMarkup) {
  StartServer(GetParam().capabilities);
  PopupInfo posting = Posting("値下げ", "2026/12/20 09:00:00");
  posting.Body = "<b>安い</b> & 早い";
  qt.ShowPopup(posting, 1, {});
  ASSERT_EQ(WaitForCalls(1).size(), 1u);
  EXPECT_EQ(server->calls()[0].body, GetParam().body);
  // Neither case lists "actions", so buttons must not be sent, whatever the posting offers.
  EXPECT_TRUE(server->calls()[0].actions.isEmpty()) << "the service has no actions";
}

// The same body goes to both services. Only "body-markup" turns "<b>" into "&lt;b&gt;" and "&"
// into "&amp;"; a service without it would show those escapes literally.
INSTANTIATE_TEST_SUITE_P(
    Services, DesktopNotificationsMarkupTest,
    ::testing::Values(MarkupCase{"PlainText", {"body"}, QStringLiteral("<b>安い</b> & 早い")},
                      MarkupCase{"Markup",
                                 {"body", "body-markup"},
                                 QStringLiteral("&lt;b&gt;安い&lt;/b&gt; &amp; 早い")}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return info.param.name; });

TEST_F(DesktopNotificationsTest, TheArrivalSoundGoesToAServiceThatPlaysSounds) {
  StartServer({QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("sound")});
  const std::string wav = WriteFile("Tidewell.wav", "RIFF");
  // The qualified call runs QtPlatform's own PlaySound even if the test's platform overrides it.
  // It comes before ShowPopup because the notification that follows carries the sound file.
  qt.QtPlatform::PlaySound(wav);
  qt.ShowPopup(Posting("お知らせ", "2026/12/20 09:00:00"), 1, {});
  ASSERT_EQ(WaitForCalls(1).size(), 1u);
  const QVariantMap& hints = server->calls()[0].hints;
  EXPECT_EQ(hints.value(QStringLiteral("sound-name")).toString(),
            QStringLiteral("message-new-instant"));
  EXPECT_EQ(hints.value(QStringLiteral("sound-file")).toString(), QString::fromStdString(wav));
  EXPECT_FALSE(hints.contains(QStringLiteral("suppress-sound")));
}

TEST_F(DesktopNotificationsTest, TheActionsOpenTheAddressTheHistoryAndThePosting) {
  StartServer();
  qt.ShowPopup(WithAddress("新製品のお知らせ"), 1, {});
  const uint id = WaitForCalls(1).front().id;

  // All three actions use the same id: invoking one must not make the client forget the
  // notification.
  server->InvokeAction(id, QStringLiteral("view"));
  EXPECT_TRUE(ProcessEventsUntil([&] { return !platform.shellOpened.empty(); }, 20));
  EXPECT_EQ(platform.shellOpened, std::vector<std::string>{"http://shop.example/new"});

  server->InvokeAction(id, QStringLiteral("history"));
  EXPECT_TRUE(ProcessEventsUntil([] { return OpenWindow("frmHistory") != nullptr; }, 20));

  server->InvokeAction(id, QStringLiteral("default"));
  EXPECT_TRUE(ProcessEventsUntil([] { return PopupWindows() == 1; }, 20));
  // The posting's window may take the focus here, since a click asked for it. A window that
  // appears unasked must not, as the test without a service checks.
  QWidget* popup = OpenWindow("frmPopUp");
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->testAttribute(Qt::WA_ShowWithoutActivating)) << "the user opened it";
}

TEST_F(DesktopNotificationsTest, OnlyTheServiceItselfIsListenedTo) {
  StartServer();
  qt.ShowPopup(WithAddress("新製品のお知らせ"), 1, {});
  const uint id = WaitForCalls(1).front().id;
  // Another program on the bus sends the signal the service would.
  QDBusConnection other = QDBusConnection::connectToBus(QString::fromStdString(bus.address()),
                                                        QStringLiteral("another program"));
  QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                   QStringLiteral("org.freedesktop.Notifications"),
                                                   QStringLiteral("ActionInvoked"));
  // The arguments match those of a real ActionInvoked signal, the id and then the action key, so
  // the message cannot be ignored merely for its form.
  signal << id << QStringLiteral("view");
  ASSERT_TRUE(other.send(signal));
  // That nothing happens cannot be awaited as an event, so the full limit passes before the check.
  ProcessEventsUntil([] { return false; }, 2);
  EXPECT_TRUE(platform.shellOpened.empty());
  QDBusConnection::disconnectFromBus(QStringLiteral("another program"));
}

TEST_F(DesktopNotificationsTest, WithoutAServiceTheOwnWindowsAnnounceAndTheUserIsToldOnce) {
  qt.ShowPopup(Posting("一つ目", "2026/12/20 09:00:00"), 1, {});
  qt.ShowPopup(Posting("二つ目", "2026/12/20 10:00:00"), 1, {});
  // Two windows are expected although both postings come from one site: the replacing of a site's
  // earlier notification does not apply to the client's own windows.
  EXPECT_TRUE(ProcessEventsUntil([] { return PopupWindows() == 2; }, 20));
  // Counts the visible messages about the missing service. Two announcements failed to find one,
  // but the user may be told only once.
  int told = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("msgNoNotificationService") && w->isVisible()) ++told;
  }
  EXPECT_EQ(told, 1);
  QWidget* popup = OpenWindow("frmPopUp");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(DesktopNotificationsTest, UntilTheUserChoosesTheOwnWindowsAnnounceOffWayland) {
  StartServer();
  PopupOptions.mode = PopupMode::kFollowDesktop;
  EXPECT_FALSE(PopupsGoToDesktop(PopupOptions.mode));
  qt.ShowPopup(Posting("お知らせ", "2026/12/20 09:00:00"), 1, {});
  // Checked without waiting for events: in this mode the window is there when ShowPopup returns.
  EXPECT_EQ(PopupWindows(), 1);
  EXPECT_TRUE(server->calls().empty());
}

TEST_F(DesktopNotificationsTest, TheRunsOtherPostingsAreAnActionOfTheirOwnAndADismissedOneIsRead) {
  StartServer();
  // The run has two postings beside the announced one, from different sites. The action's list
  // must therefore go by digest and not by the site of the notification.
  const uint64_t older = Arrive(1, "入荷のお知らせ", "2026/12/20 08:00:00");
  const uint64_t other = Arrive(0, "メンテナンス", "2026/12/20 08:30:00");
  Arrive(1, "開店しました", "2026/12/20 09:00:00");
  qt.ShowPopup(Posting("開店しました", "2026/12/20 09:00:00"), 1, {older, other});
  const NotifyCall call = WaitForCalls(1).front();
  EXPECT_EQ(call.body, QStringLiteral("本文\nほかに 2 件の新着"));
  EXPECT_EQ(call.actions,
            QStringList({"default", "開く", "history", "履歴", "arrivals", "ほかに 2 件の新着"}));

  server->InvokeAction(call.id, QStringLiteral("arrivals"));
  ASSERT_TRUE(ProcessEventsUntil([] { return frmArrivals::IfOpen() != nullptr; }, 20));
  // Newest first: 08:30 stands before 08:00. The announced posting of 09:00 is not listed, because
  // its digest was not passed.
  EXPECT_EQ(ListedSubjects(), (std::vector<std::string>{"メンテナンス", "入荷のお知らせ"}))
      << "exactly the postings the run did not announce, never a site's history";
  EXPECT_EQ(OpenWindow("frmHistory"), nullptr);

  // Site 1 has two unread postings, so showing the list did not mark any as read. Closing the
  // notification then marks just the announced one, leaving 1 here and 1 at site 0.
  ASSERT_EQ(UnreadCount(1), 2);
  server->Close(call.id);
  EXPECT_TRUE(ProcessEventsUntil([] { return UnreadCount(1) == 1; }, 20))
      << "the user dismissed the notification of 開店しました";
  EXPECT_EQ(UnreadCount(0), 1);
}

TEST_F(DesktopNotificationsTest, TheHeldSummaryIsOneNotificationThatOpensTheArrivalsOnWhatWasHeld) {
  StartServer();
  const uint64_t first = Arrive(1, "一つ目", "2026/12/20 01:00:00");
  const uint64_t second = Arrive(0, "二つ目", "2026/12/20 02:00:00");
  Arrive(1, "通知された", "2026/12/20 03:00:00");
  // The summary takes the digests of the postings held back and a separate count, which makes the
  // second sentence of the body: 2 arrivals and 1 notice from a site.
  qt.ShowHeldSummary({{first, second}, 1});
  qt.ShowHeldSummary({{second}, 0});
  const std::vector<NotifyCall>& calls = WaitForCalls(2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].summary, QStringLiteral("Tidewell Client"));
  EXPECT_EQ(calls[0].body, QStringLiteral("通知を控えていた間に 2 件の新着がありました。\n"
                                          "サイトからのお知らせが 1 件あります。"));
  // The second summary takes the place of the first, so its click must open the arrivals on the
  // newer list: only the second posting, neither the first nor the one announced normally.
  EXPECT_EQ(calls[1].replacesId, calls[0].id);
  server->InvokeAction(calls[1].id, QStringLiteral("default"));
  ASSERT_TRUE(ProcessEventsUntil([] { return frmArrivals::IfOpen() != nullptr; }, 20));
  EXPECT_EQ(ListedSubjects(), std::vector<std::string>{"二つ目"});
}

}  // namespace
}  // namespace tdw::test
