/*
 * Starts the client in a forked child with its own process group and redirected environment, then
 * has the parent watch the run log until enough runs are recorded, the client exits or time runs
 * out. The log file is the only channel from the client's figures back to the caller.
 */
#include "desktop_polls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tdw::bench {

namespace {

constexpr const char* kPollTickMs = "20";

// The runs the probe has logged so far.
std::vector<Figures> LoggedRuns(const std::string& log) {
  // The whole log is read afresh each time; a file that does not exist yet gives no runs, and a
  // line lacking a field is not counted.
  std::vector<Figures> runs;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string run, number, wall, cpu, rss, ui;
    Figures f;
    if (fields >> run >> number >> wall >> f.wallS >> cpu >> f.cpuS >> rss >> f.peakMb >> ui >>
        f.blockMs) {
      runs.push_back(f);
    }
  }
  return runs;
}

[[noreturn]] void StartClient(const std::string& exe, const std::string& folder) {
  // Parent and child both set the group, so it exists whichever of them runs first.
  setpgid(0, 0);
  setenv("TDW_RUN_LOG", (folder + "runs.log").c_str(), 1);
  setenv("TDW_POLL_TICK_MS", kPollTickMs, 1);
  setenv("XDG_DATA_HOME", (folder + "share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (folder + "runtime").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
  unsetenv("QT_QPA_PLATFORM");
  const int log = open((folder + "client.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(log, STDOUT_FILENO);
  dup2(log, STDERR_FILENO);
  execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", exe.c_str(),
         static_cast<char*>(nullptr));
  // Reached only if the exec failed; _exit skips the exit handlers and stdio buffers copied from
  // the parent.
  _exit(127);
}

}  // namespace

std::vector<Figures> DesktopPolls(const std::string& tidewell, const std::string& programFolder,
                                  const std::vector<std::string>& addresses, SiteNames names,
                                  int polls, int timeoutS) {
  std::filesystem::create_directories(programFolder + "runtime");
  chmod((programFolder + "runtime").c_str(), 0700);
  const std::string exe = programFolder + "tidewell";
  std::filesystem::copy_file(tidewell, exe);
  MakeFarmDataFolder(programFolder + "dat/", addresses, names);

  const pid_t client = fork();
  if (client < 0) return {};
  if (client == 0) StartClient(exe, programFolder);
  setpgid(client, client);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutS);
  std::vector<Figures> runs;
  while (std::chrono::steady_clock::now() < end) {
    runs = LoggedRuns(programFolder + "runs.log");
    if (static_cast<int>(runs.size()) >= polls) break;
    // The client ended by itself and is now reaped, so its id must not be signalled or waited for
    // again.
    if (waitpid(client, nullptr, WNOHANG) == client) return runs;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The client, xvfb-run and its Xvfb end together.
  kill(-client, SIGTERM);
  waitpid(client, nullptr, 0);
  // The wait covers only the group's leader; this ends group members that outlived SIGTERM.
  kill(-client, SIGKILL);
  return runs;
}

}  // namespace tdw::bench
