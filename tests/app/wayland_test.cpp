// The real client under a real Wayland compositor: weston on its headless back end, with a
// notification service of the test's own on a private session bus. The client's processes are
// started as the X tests' are, with no X display named.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <memory>

#include "desktop_test.h"
#include "startable_data_folder.h"
#include "support/app_state_test.h"
#include "support/loopback_http_server.h"
#include "support/notification_server.h"
#include "support/private_session_bus.h"
#include "x_session.h"

namespace tdw::test {
namespace {

using std::chrono::seconds;

constexpr const char* kSocket = "tdw-wayland";

class WaylandTest : public AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    MakeQtApplication();
    PrepareClientCopy(root, TDW_TIDEWELL_EXE, TDW_TRANSLATIONS_DIR);
    runtime = root + "runtime";
    PrepareShopFolder(server, false);
    session = std::make_unique<XSession>(runtime);
    ASSERT_TRUE(session->ok()) << "Xvfb did not start";
    compositor = session->Start({"weston", "--backend=headless-backend.so",
                                 std::string("--socket=") + kSocket, "--idle-time=0"},
                                root + "weston.log", {"DISPLAY="});
    ASSERT_TRUE(
        WaitUntil([&] { return std::filesystem::exists(runtime + "/" + kSocket); }, seconds(30)))
        << ReadFileBytes(root + "weston.log");
  }

  void TearDown() override {
    for (pid_t pid : {client, compositor}) {
      if (pid > 0 && IsRunning(pid)) {
        kill(pid, SIGKILL);
        WaitForExit(pid, seconds(5));
      }
    }
    session.reset();
    AppStateTest::TearDown();
  }

  // What the client said on the Wayland connection (WAYLAND_DEBUG) and otherwise.
  std::string ClientLog() const { return ReadFileBytes(root + "client.log"); }

  LoopbackHttpServer server;
  PrivateSessionBus bus{false};
  std::string runtime;
  std::unique_ptr<XSession> session;
  pid_t compositor = -1;
  pid_t client = -1;
};

TEST_F(WaylandTest, TheClientRunsAsAWaylandClientAndAnnouncesAsTheDesktopsNotifications) {
  NotificationServer service(bus.address(), {QStringLiteral("actions"), QStringLiteral("body")});
  ASSERT_TRUE(service.ok());
  // Until the user chooses, the desktop decides: on Wayland, with a service, its notifications.
  client = session->Start({root + "tidewell"}, root + "client.log",
                          {"DISPLAY=", "WAYLAND_DISPLAY=" + std::string(kSocket),
                           "QT_QPA_PLATFORM=wayland", "WAYLAND_DEBUG=1", kShortPollTick});
  ASSERT_GT(client, 0);
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ClientLog().find("set_title(\"Tidewell Client - サイト一覧\")") != std::string::npos;
      },
      seconds(60)))
      << "no window of the site list on the compositor";

  EXPECT_TRUE(ProcessEventsUntil([&] { return service.calls().size() >= 2; },
                                 static_cast<int>(kFirstPollWait.count())))
      << ClientLog().substr(0, 4000);
  ASSERT_EQ(service.calls().size(), 2u);
  EXPECT_EQ(service.calls()[1].summary,
            QString::fromUtf8("お店：") + QString::fromUtf8(kNewerSubject));
  EXPECT_EQ(ClientLog().find("set_title(\"Tidewell Client - 新着情報\")"), std::string::npos)
      << "an own popup window";

  kill(client, SIGTERM);
  EXPECT_EQ(WaitForExit(client, seconds(10)), std::optional<int>(0));
}

}  // namespace
}  // namespace tdw::test
