// The real tidewell executable, copied into a temporary program folder with a prepared data
// folder and started on its own Xvfb display.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "client/start_up_loading.h"
#include "core/globals.h"
#include "storage/option_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "support/app_state_test.h"
#include "x_session.h"

namespace tdw::test {
namespace {

using std::chrono::seconds;

constexpr const char* kSiteListTitle = "Tidewell Client - サイト一覧";

class BinaryTest : public AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    std::filesystem::copy_file(TDW_TIDEWELL_EXE, root + "tidewell");
    std::filesystem::create_directories(root + "runtime");
    std::filesystem::permissions(root + "runtime", std::filesystem::perms::owner_all);
    // The built-in site is not polled: nothing on this machine answers for it.
    CreateStoreFile(kSiteStoreHeader);
    CreateStoreFile(kSiteStoreArchive);
    SiteEntry builtIn = BuiltInSite();
    builtIn.excluded = 1;
    WriteSite(builtIn, 0);
    CreateOptionStore();
    WriteOptions(OptionSet{0, 0, 0, "", "", "10", "", 1});
    x = std::make_unique<XSession>(root + "runtime");
    ASSERT_TRUE(x->ok()) << "Xvfb did not start";
  }

  void TearDown() override {
    for (pid_t pid : started) {
      if (IsRunning(pid)) {
        kill(pid, SIGKILL);
        WaitForExit(pid, seconds(5));
      }
    }
    x.reset();
    AppStateTest::TearDown();
  }

  pid_t StartClient() {
    const pid_t pid = x->Start({root + "tidewell"}, root + "client.log");
    started.push_back(pid);
    return pid;
  }

  std::unique_ptr<XSession> x;
  std::vector<pid_t> started;
};

TEST_F(BinaryTest, RunsWithItsWindowMappedUntilSigtermEndsItWithStatusZero) {
  const pid_t client = StartClient();
  ASSERT_GT(client, 0);
  ASSERT_TRUE(x->WaitForViewableWindow(kSiteListTitle, seconds(30)).has_value())
      << ReadFileBytes(root + "client.log");
  EXPECT_TRUE(IsRunning(client));
  kill(client, SIGTERM);
  EXPECT_EQ(WaitForExit(client, seconds(10)), std::optional<int>(0));
}

TEST_F(BinaryTest, ASecondStartEndsAtOnceAndLeavesTheFirstUntouched) {
  const pid_t first = StartClient();
  const std::optional<std::string> window = x->WaitForViewableWindow(kSiteListTitle, seconds(30));
  ASSERT_TRUE(window.has_value()) << ReadFileBytes(root + "client.log");

  const pid_t second = StartClient();
  EXPECT_EQ(WaitForExit(second, seconds(20)), std::optional<int>(0));
  EXPECT_TRUE(IsRunning(first));
  EXPECT_EQ(x->WaitForViewableWindow(kSiteListTitle, seconds(5)), window);
}

TEST_F(BinaryTest, TheLockOfACopyThatDiedIsTakenOver) {
  const pid_t dead = StartClient();
  ASSERT_TRUE(x->WaitForViewableWindow(kSiteListTitle, seconds(30)).has_value());
  kill(dead, SIGKILL);
  ASSERT_TRUE(WaitForExit(dead, seconds(10)).has_value());

  const pid_t next = StartClient();
  EXPECT_TRUE(x->WaitForViewableWindow(kSiteListTitle, seconds(30)).has_value())
      << ReadFileBytes(root + "client.log");
  EXPECT_TRUE(IsRunning(next));
}

}  // namespace
}  // namespace tdw::test
