/*
 * Sets the scene for tests that run the client as a process of its own. SetUp puts a copy of the
 * client under the test's root, writes a data folder that points at the loopback server and brings
 * up the display, which the Start helpers need. They record process ids in `started`, and TearDown
 * ends those still running before the display goes. The Wait helpers poll through WaitUntil.
 */
#include "desktop_test.h"

#include <signal.h>

#include <QCoreApplication>

#include "core/cp932.h"
#include "core/globals.h"
#include "startable_data_folder.h"
#include "storage/option_store.h"
#include "storage/site_store.h"

namespace tdw::test {

using std::chrono::seconds;

void PrepareShopFolder(LoopbackHttpServer& server, bool startMinimized) {
  server.Serve("/popup.txt", HttpReply(200, Cp932Encode(kShopPopupFile)));
  PrepareStartableDataFolder(DataDir, startMinimized);
  WriteOptions(OptionSet{startMinimized, false, false, "", "", "1", "", true});
  WriteSite(SiteEntry{"お店", server.host() + "/popup.txt", false, true, false, "", ""}, 1);
}

void MakeQtApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // QCoreApplication keeps references to argc and argv, so they are static: they must live as long
  // as the application, which is never deleted here.
  static int argc = 1;
  static char name[] = "tdw_desktop_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

void DesktopTest::SetUp() {
  AppStateTest::SetUp();
  PrepareClientCopy(root, TDW_TIDEWELL_EXE, TDW_TRANSLATIONS_DIR);
  PrepareShopFolder(server, true);
  x = std::make_unique<XSession>(root + "runtime");
  ASSERT_TRUE(x->ok()) << "Xvfb did not start";
  ASSERT_TRUE(x->StartWindowManager(root + "openbox.log")) << ReadFileBytes(root + "openbox.log");
}

void DesktopTest::TearDown() {
  for (pid_t pid : started) {
    // kill takes 0 and negative ids for process groups, so such an id must not reach it.
    if (pid > 0 && IsRunning(pid)) {
      kill(pid, SIGKILL);
      WaitForExit(pid, seconds(5));
    }
  }
  x.reset();
  AppStateTest::TearDown();
}

void DesktopTest::StartFocusHolder(bool fullScreen) {
  std::vector<std::string> argv = {TDW_FOCUS_HOLDER_EXE};
  if (fullScreen) argv.emplace_back("--full-screen");
  started.push_back(x->Start(argv, root + "holder.log"));
  const std::optional<std::string> window = x->WaitForViewableWindow(kHolderTitle, seconds(30));
  ASSERT_TRUE(window.has_value()) << ReadFileBytes(root + "holder.log");
  holder = *window;
  x->Run({"xdotool", "windowactivate", "--sync", holder});
  ASSERT_TRUE(WaitForActive(holder));
}

bool DesktopTest::WaitForActive(const std::string& window) const {
  return WaitUntil([&] { return x->ActiveWindow() == WindowNumber(window); }, seconds(20));
}

pid_t DesktopTest::StartClient(const std::vector<std::string>& environment) {
  std::vector<std::string> shortTicked = {kShortPollTick};
  shortTicked.insert(shortTicked.end(), environment.begin(), environment.end());
  const pid_t pid = x->Start({root + "tidewell"}, root + "client.log", shortTicked);
  started.push_back(pid);
  return pid;
}

std::vector<std::string> DesktopTest::WaitForPopups(size_t count) {
  std::vector<std::string> popups;
  // A timeout is not reported here: the last list read is returned, so callers check its size,
  // which may also be above `count`.
  WaitUntil(
      [&] {
        popups = x->ViewableWindows(kPopupTitle);
        return popups.size() >= count;
      },
      kFirstPollWait);
  return popups;
}

bool DesktopTest::HolderPrinted(const std::string& line) const {
  // The newline ends the match, so "key A" is not found in a line "key Asterisk".
  return WaitUntil(
      [&] { return ReadFileBytes(root + "holder.log").find(line + "\n") != std::string::npos; },
      seconds(20));
}

bool DesktopTest::WaitForPolls(int count) const {
  return WaitUntil([&] { return server.Hits("/popup.txt") >= count; }, kFirstPollWait);
}

}  // namespace tdw::test
