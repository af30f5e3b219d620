// A real X server for the tests of the real binary: an Xvfb on a display number of its own
// (chosen by Xvfb itself, so parallel tests never share one), and the processes started on it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tdw::test {

class XSession {
 public:
  // Starts Xvfb and waits until it is ready; `runtimeDir` becomes the children's XDG folders.
  explicit XSession(const std::string& runtimeDir);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }

  // Starts a program on this display; its output goes to `logPath`. Each "NAME=value" of
  // `environment` replaces the variable of that name (an empty value stands for an unset one).
  pid_t Start(const std::vector<std::string>& argv, const std::string& logPath,
              const std::vector<std::string>& environment = {}) const;
  // Runs a program on this display to its end and returns what it printed.
  std::string Run(const std::vector<std::string>& argv) const;

  // Starts openbox, a real window manager, and waits until it manages the display; false when it
  // did not come up. It ends with the X server.
  bool StartWindowManager(const std::string& logPath);
  // The window the window manager made active (_NET_ACTIVE_WINDOW); 0 when none is.
  unsigned long ActiveWindow() const;
  // What xprop prints for one property of a window.
  std::string Property(const std::string& window, const std::string& name) const;

  // The id of a mapped (viewable) top-level window with exactly this title, polling until
  // `timeout`; none when it did not appear.
  std::optional<std::string> WaitForViewableWindow(const std::string& title,
                                                   std::chrono::milliseconds timeout) const;
  // Every mapped top-level window with exactly this title, as it is now.
  std::vector<std::string> ViewableWindows(const std::string& title) const;
  // True once no top-level window with exactly this title is mapped, polling until `timeout`.
  bool WaitUntilNoViewableWindow(const std::string& title, std::chrono::milliseconds timeout) const;

 private:
  std::optional<std::string> ViewableWindow(const std::string& title) const;
  std::vector<std::string> Environment(const std::vector<std::string>& replaced = {}) const;

  pid_t server_ = -1;
  std::string display_;
  std::string runtimeDir_;
};

// The number of a window id that xwininfo prints ("0x400007").
unsigned long WindowNumber(const std::string& id);

// The exit status of a child that ends within `timeout`; none when it is still running then.
std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout);
bool IsRunning(pid_t pid);

}  // namespace tdw::test
