/*
 * Launches a dbus-daemon, and on request a gnome-keyring-daemon, as child processes that keep
 * their configuration, logs and home in one fresh temporary folder. The constructor's order
 * matters: folder, bus configuration, daemon, a wait for its socket, the process's environment,
 * then the keyring, which counts as ready once the bus reports an owner for its name. Spawn starts
 * each child and Stop ends and reaps it. The destructor stops the keyring before the bus it talks
 * to and deletes the folder last.
 */
#include "support/private_session_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/run_process.h"

namespace tdw::test {
namespace {

// Starts argv with the environment's variables replaced by `replaced` ("NAME=value"), its output
// into `log` and its input from `input` (none when empty).
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& replaced,
            const std::string& log, const std::string& input = "") {
  std::vector<std::string> variables = replaced;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    const std::string name = text.substr(0, text.find('='));
    bool kept = true;
    // Compares whole names up to the "=", so a replaced HOME=/tmp/x drops the inherited HOME=/root
    // but keeps HOMEPAGE. Passing both would leave it to the child which HOME it reads.
    for (const std::string& r : replaced) kept = kept && r.substr(0, r.find('=')) != name;
    if (kept) variables.push_back(text);
  }
  // The pointer arrays end in a null, as posix_spawn requires, and point into `variables` and
  // `args`: neither may grow or change before the spawn.
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> arg;
  for (std::string& a : args) arg.push_back(a.data());
  arg.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  // File actions run in the order they were added, so standard error joins the log only because
  // the open comes first.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  if (!input.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  }
  pid_t pid = -1;
  // The call returns an error number instead of setting errno, hence the comparison with 0.
  const int spawned = posix_spawnp(&pid, arg[0], &actions, nullptr, arg.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error(argv[0] + " cannot be run: is it installed?");
  return pid;
}

// Setting the caller's pid to -1 makes a second call harmless. The guard matters because kill
// takes -1 for every process it may signal and 0 for the whole process group. Waiting also means
// the child no longer uses the folder when it is removed.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGCONT);  // a paused service would never end
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
}

}  // namespace

PrivateSessionBus::PrivateSessionBus(bool withSecretService) {
  // mkdtemp replaces the X's in place, so `pattern` then holds the real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "tdw-bus-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern + "/";
  const std::string socket = folder_ + "bus";
  address_ = "unix:path=" + socket;
  // No <servicedir>: nothing is started on demand, so a bus without the service stays without.
  std::ofstream(folder_ + "bus.conf")
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><type>session</type><listen>"
      << address_
      << "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  bus_ = Spawn({"dbus-daemon", "--config-file=" + folder_ + "bus.conf", "--nofork", "--nopidfile"},
               {}, folder_ + "bus.log");
  // One deadline covers both waits: if the socket takes 3 seconds to appear, the secret service
  // has 17 left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Set before the early return, so it holds with or without the keyring. The member gives the old
  // value back after the destructor's body, when both daemons have ended.
  environment_.Set("DBUS_SESSION_BUS_ADDRESS", address_);
  if (!withSecretService) return;

  std::filesystem::create_directories(folder_ + "home/data");
  std::filesystem::create_directories(folder_ + "runtime");
  std::filesystem::permissions(folder_ + "runtime", std::filesystem::perms::owner_all);
  // The temporary stream closes at the end of the statement, so the password is on disk before the
  // daemon reads it as its standard input.
  std::ofstream(folder_ + "password") << "test password";
  keyring_ =
      Spawn({"gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"},
            {"DBUS_SESSION_BUS_ADDRESS=" + address_, "HOME=" + folder_ + "home",
             "XDG_DATA_HOME=" + folder_ + "home/data", "XDG_RUNTIME_DIR=" + folder_ + "runtime"},
            folder_ + "keyring.log", folder_ + "password");
  while (!NameHasOwner("org.freedesktop.secrets")) {
    if (std::chrono::steady_clock::now() >= deadline) {
      throw std::runtime_error("the secret service never appeared on the test bus");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

PrivateSessionBus::~PrivateSessionBus() {
  Stop(keyring_);
  Stop(bus_);
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void PrivateSessionBus::PauseSecretService() { kill(keyring_, SIGSTOP); }

void PrivateSessionBus::ResumeSecretService() { kill(keyring_, SIGCONT); }

// Asks the bus itself through dbus-send. A name without an owner still exits with 0 but prints
// "boolean false", so both checks are needed; a failed query counts as no owner and the
// constructor polls again.
bool PrivateSessionBus::NameHasOwner(const std::string& name) const {
  const ProcessResult result = RunProcess(
      {"/usr/bin/dbus-send", "--bus=" + address_, "--print-reply", "--dest=org.freedesktop.DBus",
       "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name});
  return result.exitStatus == 0 && result.out.find("boolean true") != std::string::npos;
}

}  // namespace tdw::test
