// The real client announcing through the desktop's notification service: a service of the test's
// own on a private session bus, in this process, beside openbox on the test's display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/globals.h"
#include "core/messages.h"
#include "desktop_test.h"
#include "storage/popup_settings.h"
#include "support/notification_server.h"
#include "support/private_session_bus.h"

namespace tdw::test {
namespace {

using std::chrono::seconds;

class NotificationTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    MakeQtApplication();
    WritePopupSettings(PopupSettings{PopupMode::kDesktopNotifications, {}, true});
  }

  // The calls once `count` have come, waiting up to the first poll.
  const std::vector<NotifyCall>& WaitForCalls(size_t count) {
    ProcessEventsUntil([&] { return server->calls().size() >= count; },
                       static_cast<int>(kFirstPollWait.count()));
    return server->calls();
  }

  // A browser that writes down the address it was given: what xdg-open starts on a desktop that
  // names no browser of its own.
  std::string RecordingBrowser() const {
    const std::string path = root + "browser";
    std::ofstream(path) << "#!/bin/sh\necho \"$1\" >> '" << root << "opened.txt'\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  PrivateSessionBus bus{false};
  std::unique_ptr<NotificationServer> server;
};

TEST_F(NotificationTest, APollsPostingsBecomeTheSitesNotificationWhoseActionsOpenTheRightThings) {
  server = std::make_unique<NotificationServer>(
      bus.address(), QStringList{QStringLiteral("actions"), QStringLiteral("body")});
  ASSERT_TRUE(server->ok());
  StartFocusHolder();
  StartClient({"BROWSER=" + RecordingBrowser()});

  const std::vector<NotifyCall>& calls = WaitForCalls(2);
  ASSERT_EQ(calls.size(), 2u) << ClientLog();
  // Stored and announced oldest first; the newer updates the site's notification.
  EXPECT_EQ(calls[0].summary, QString::fromUtf8("お店：") + QString::fromUtf8(kOlderSubject));
  EXPECT_EQ(calls[1].summary, QString::fromUtf8("お店：") + QString::fromUtf8(kNewerSubject));
  EXPECT_EQ(calls[1].body, QStringLiteral("新しい製品が出ました。"));
  EXPECT_EQ(calls[1].replacesId, calls[0].id);
  EXPECT_TRUE(x->ViewableWindows(kPopupTitle).empty());
  EXPECT_EQ(x->ActiveWindow(), WindowNumber(holder));

  server->InvokeAction(calls[1].id, QStringLiteral("view"));
  EXPECT_TRUE(WaitUntil(
      [&] { return ReadFileBytes(root + "opened.txt") == std::string(kNewerAddress) + "\n"; },
      seconds(30)))
      << ReadFileBytes(root + "opened.txt");
  server->InvokeAction(calls[1].id, QStringLiteral("history"));
  EXPECT_TRUE(x->WaitForViewableWindow("Tidewell Client - 履歴", seconds(30)).has_value());
}

TEST_F(NotificationTest, WithoutAServiceTheOwnWindowsAnnounceAndTheUserIsToldOnce) {
  StartFocusHolder();
  StartClient();
  ASSERT_EQ(WaitForPopups(2).size(), 2u) << ClientLog();
  EXPECT_EQ(x->ViewableWindows(kMessageCaption).size(), 1u);
  EXPECT_EQ(x->ActiveWindow(), WindowNumber(holder)) << "the note takes no focus either";
}

}  // namespace
}  // namespace tdw::test
