/*
 * Runs a private Xvfb and the programs that tests put on it, and answers questions about its
 * windows by reading the text that xprop and xwininfo print. Every process goes through Spawn,
 * which is given an environment list and the file actions that redirect its streams. Start leaves
 * a program running and hands its pid to the caller, while Run blocks until the program ends and
 * returns its output. The waiting methods poll these answers against a steady-clock deadline. The
 * display name is set last in the constructor, so the other methods need ok() to be true first.
 */
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <sstream>
#include <thread>

namespace tdw::test {

namespace {

// Pause between two looks in the polling loops; a wait can overrun its timeout by about this much
// plus the time of the last look.
constexpr auto kStep = std::chrono::milliseconds(100);

// Looks argv[0] up on PATH, so argv must not be empty. The pointer arrays borrow the callers'
// strings and end with the null that the spawn call requires. Returns -1 when the spawn call
// reports an error.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            posix_spawn_file_actions_t* actions) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), envp.data()) != 0) return -1;
  return pid;
}

// Reads one line from fd within `timeout`.
std::string ReadLine(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Polls in slices of 100 ms so that the deadline is looked at even when nothing arrives. A
  // closed write end also wakes the poll; read then gives 0 and the loop ends with what was
  // collected so far.
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

}  // namespace

XSession::XSession(const std::string& runtimeDir) : runtimeDir_(runtimeDir) {
  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps only the write end, whose number it gets through -displayfd. Xvfb writes its
  // display number and a newline there once it accepts connections.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  // -noreset: by default the server resets whenever its last client leaves, and drops a client
  // still setting up its connection then ("cannot open display"). The tests poll with short-lived
  // clients (xprop, xwininfo) while the first lasting one (openbox, trayer) connects.
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", "-noreset"},
                  env, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy of the write end closed, an Xvfb that dies early shows up as end of
  // file instead of using up the 20 seconds.
  close(fds[1]);
  const std::string number = ReadLine(fds[0], std::chrono::seconds(20));
  close(fds[0]);
  // For example, the line "99" gives ":99". Without a number the display stays empty and ok() is
  // false, yet server_ is kept so that the destructor still ends the process.
  if (server_ > 0 && !number.empty()) display_ = ":" + number;
}

XSession::~XSession() {
  // Also guards the kill: a pid of -1 would send the signal to every process this one may signal.
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

std::vector<std::string> XSession::Environment(const std::vector<std::string>& replaced) const {
  // Name with its "=" → the whole entry; a later entry of a name replaces an earlier one.
  std::map<std::string, std::string> ours;
  const auto put = [&ours](const std::string& entry) {
    ours[entry.substr(0, entry.find('=') + 1)] = entry;
  };
  for (const std::string& entry :
       {"DISPLAY=" + display_, "XDG_RUNTIME_DIR=" + runtimeDir_, "XDG_DATA_HOME=" + runtimeDir_,
        "XDG_CONFIG_HOME=" + runtimeDir_, "XDG_STATE_HOME=" + runtimeDir_,
        std::string("QT_QPA_PLATFORM="), std::string("WAYLAND_DISPLAY="),
        // The tests find the windows by their Japanese titles, whatever the machine's locale.
        std::string("LANGUAGE=ja")}) {
    put(entry);
  }
  // Put after the defaults so that the caller's entry wins: "QT_QPA_PLATFORM=wayland" takes the
  // place of the empty default.
  for (const std::string& entry : replaced) put(entry);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // Inherited variables that are set or unset here are dropped, so none of these names appears
    // twice.
    if (ours.count(entry.substr(0, entry.find('=') + 1)) == 0) env.push_back(entry);
  }
  for (const auto& [name, entry] : ours) {
    // The key includes the "=": "DISPLAY=:5" is longer than "DISPLAY=" and is passed on, while a
    // bare "DISPLAY=" has the same length and is left out.
    if (entry.size() > name.size()) env.push_back(entry);  // an empty value: left unset
  }
  return env;
}

pid_t XSession::Start(const std::vector<std::string>& argv, const std::string& logPath,
                      const std::vector<std::string>& environment) const {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  // Must follow the opening of descriptor 1, since file actions run in order; both streams then
  // share the log, which is appended to across starts.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const pid_t pid = Spawn(argv, Environment(environment), &actions);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::string XSession::Run(const std::vector<std::string>& argv) const {
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const pid_t pid = Spawn(argv, Environment(), &actions);
  posix_spawn_file_actions_destroy(&actions);
  // The read loop below ends only when no write end is open, so the parent's copy has to go first.
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t got = 0;
  // Drains the pipe before waiting for the child; the other way round, a child with more output
  // than the pipe holds would block and never end.
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  // After a failed spawn there is nothing to reap, and waitpid with -1 would take the status of
  // some other child.
  if (pid > 0) waitpid(pid, nullptr, 0);
  return out;
}

bool XSession::StartWindowManager(const std::string& logPath) {
  if (Start({"openbox", "--sm-disable"}, logPath) <= 0) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    // xprop prints "window id #" only once the property is set on the root window, which a window
    // manager does when it takes over the display.
    if (Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id #") !=
        std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(kStep);
  }
  return false;
}

unsigned long XSession::ActiveWindow() const {
  const std::string active = Property("-root", "_NET_ACTIVE_WINDOW");
  // "window id # 0x400007" leaves "0x400007", hence 4194311; a reply without "# " means that no
  // window is named.
  const size_t at = active.find("# ");
  return at == std::string::npos ? 0 : WindowNumber(active.substr(at + 2));
}

std::string XSession::Property(const std::string& window, const std::string& name) const {
  if (window == "-root") return Run({"xprop", "-root", name});
  return Run({"xprop", "-id", window, name});
}

unsigned long WindowNumber(const std::string& id) {
  try {
    // Base 16 accepts the "0x" prefix, and parsing stops at the first character that is no hex
    // digit. Text with no number at the start throws and becomes 0.
    return std::stoul(id, nullptr, 16);
  } catch (const std::exception&) {
    return 0;
  }
}

std::vector<std::string> XSession::ViewableWindows(const std::string& title) const {
  // The quotes make the match exact: searching for "News" does not find a window titled "News 2".
  const std::string quoted = "\"" + title + "\"";
  // The titles are Japanese, and xwininfo prints them as UTF-8 only under a UTF-8 locale;
  // a bare machine runs the tests in the C locale.
  std::istringstream tree(Run({"env", "LC_ALL=C.UTF-8", "xwininfo", "-root", "-tree"}));
  std::vector<std::string> windows;
  std::string line;
  while (std::getline(tree, line)) {
    if (line.find(quoted) == std::string::npos) continue;
    std::istringstream words(line);
    std::string id;
    words >> id;
    // The tree lists unmapped windows too and does not tell them apart, so each match is asked for
    // its map state separately.
    if (Run({"xwininfo", "-id", id}).find("Map State: IsViewable") != std::string::npos) {
      windows.push_back(id);
    }
  }
  return windows;
}

std::optional<std::string> XSession::ViewableWindow(const std::string& title) const {
  const std::vector<std::string> windows = ViewableWindows(title);
  if (windows.empty()) return std::nullopt;
  return windows.front();
}

std::optional<std::string> XSession::WaitForViewableWindow(
    const std::string& title, std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (std::optional<std::string> id = ViewableWindow(title)) return id;
    std::this_thread::sleep_for(kStep);
  }
  return std::nullopt;
}

bool XSession::WaitUntilNoViewableWindow(const std::string& title,
                                         std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Looks at least once, even with a timeout of zero.
  do {
    if (!ViewableWindow(title)) return true;
    std::this_thread::sleep_for(kStep);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // A child ended by a signal is reported as a shell does it: SIGKILL, number 9, gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(kStep);
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

bool IsRunning(pid_t pid) {
  int status = 0;
  // Zero means that the child exists and has not ended. A child that has ended is reaped by this
  // call, so WaitForExit can no longer get its status afterwards.
  return waitpid(pid, &status, WNOHANG) == 0;
}

}  // namespace tdw::test
