// The real client on a real desktop: its own Xvfb display with openbox managing it, another
// program (tests/app/focus_holder.cpp) holding the keyboard focus, and a site on a loopback server
// whose two postings the client's first timer poll brings, with the poll timer's tick shortened.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/app_state_test.h"
#include "support/loopback_http_server.h"
#include "x_session.h"

namespace tdw::test {

inline constexpr const char* kPopupTitle = "Tidewell Client - 新着情報";
inline constexpr const char* kHolderTitle = "focus holder";

// The subjects of the site's two postings, the newer (which sends an address) first.
inline constexpr const char* kNewerSubject = "新製品のお知らせ";
inline constexpr const char* kOlderSubject = "開店しました";
inline constexpr const char* kNewerAddress = "http://shop.example/new";

// The client's environment for a first timer poll 6 seconds after its start rather than three
// minutes: 60 ticks of 100 ms, and as many between the later polls. The polls are still the
// timer's own, which quiet times hold and which must not take the focus.
inline constexpr const char* kShortPollTick = "TDW_POLL_TICK_MS=100";

// How long the tests wait for that poll's outcome; a loaded machine takes long to start.
inline constexpr std::chrono::seconds kFirstPollWait{90};

// A data folder for `DataDir` whose one site, お店 on `server`, serves two postings, with a
// reload time of one minute (which the short tick replaces), popups in the timer's runs and no
// sound; the site list window shown at the start unless `startMinimized`.
void PrepareShopFolder(LoopbackHttpServer& server, bool startMinimized);

// The QCoreApplication of a test process that speaks D-Bus, made once.
void MakeQtApplication();

// Polls `done` every 100 ms until it holds or `timeout` passes; whether it held.
template <typename F>
bool WaitUntil(F done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

class DesktopTest : public AppStateTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the focus holder (in full screen when asked) and makes it the active window.
  void StartFocusHolder(bool fullScreen = false);
  // Starts the client, in the tray alone, with the short tick; `environment` as for XSession.
  pid_t StartClient(const std::vector<std::string>& environment = {});

  // The popup windows once `count` of them are mapped, waiting up to the first poll and more.
  std::vector<std::string> WaitForPopups(size_t count);
  // True once the window manager has made `window` the active window.
  bool WaitForActive(const std::string& window) const;
  // True once the focus holder has printed `line`.
  bool HolderPrinted(const std::string& line) const;
  // True once the server was asked for the postings `count` times.
  bool WaitForPolls(int count) const;

  std::string ClientLog() const { return ReadFileBytes(root + "client.log"); }

  LoopbackHttpServer server;
  std::unique_ptr<XSession> x;
  std::string holder;  // the focus holder's window
  std::vector<pid_t> started;
};

}  // namespace tdw::test
