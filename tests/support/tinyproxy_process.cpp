/*
 * Runs tinyproxy as a child process and returns from the constructor once the proxy accepts
 * connections. Start makes one whole attempt: it picks an address, writes the configuration,
 * spawns the program and polls it. It returns false when another attempt may help and throws when
 * the program cannot be run at all. The host, port and pid belong to the latest attempt, and the
 * pid is -1 when no child is left to reap.
 */
#include "support/tinyproxy_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/loopback_http_server.h"

namespace tdw::test {
namespace {

sockaddr_in LoopbackAddress(const std::string& host, uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, host.c_str(), &address.sin_addr);
  return address;
}

// A port that nothing listens on at `host` just now (0 when none was found).
uint16_t FreePort(const std::string& host) {
  // Binding to port 0 makes the kernel choose a free port, which getsockname then reads back.
  // Closing the socket releases it for tinyproxy, but also for any other process.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAddress(host, 0);
  socklen_t length = sizeof address;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// Connects and closes without sending anything; success shows that something is listening there.
bool Accepts(const std::string& host, uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = LoopbackAddress(host, port);
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

TinyproxyProcess::TinyproxyProcess() : TinyproxyProcess("", "") {}

// The two are joined by a blank as the BasicAuth line expects. An empty user means no sign-in,
// whatever the password.
TinyproxyProcess::TinyproxyProcess(const std::string& user, const std::string& password)
    : basicAuth_(user.empty() ? "" : user + " " + password) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tdw-proxy-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern + "/";
  // A port taken between choosing it and tinyproxy binding it makes tinyproxy exit: try again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (Start()) return;
  }
  // Every attempt appends to the same log, so the message carries the output of all five.
  std::ifstream log(folder_ + "tinyproxy.log");
  const std::string output((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // A constructor that throws gets no destructor call, so the folder goes here, once the log has
  // been read.
  std::filesystem::remove_all(folder_);
  throw std::runtime_error("tinyproxy did not start: " + output);
}

TinyproxyProcess::~TinyproxyProcess() {
  Stop();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

bool TinyproxyProcess::Start() {
  host_ = RandomLoopbackHost();
  port_ = FreePort(host_);
  if (port_ == 0) return false;
  const std::string config = folder_ + "tinyproxy.conf";
  // Truncating drops the address of an earlier attempt, and the temporary stream closes before
  // tinyproxy reads the file.
  std::ofstream(config, std::ios::trunc)
      << "Port " << port_ << "\n"
      << "Listen " << host_ << "\n"
      << "Timeout 60\n"
      << "MaxClients 64\n"
      << "Allow 127.0.0.0/8\n"
      << "ConnectPort 443\n"
      << "LogLevel Info\n"
      << (basicAuth_.empty() ? "" : "BasicAuth " + basicAuth_ + "\n");
  const std::string log = folder_ + "tinyproxy.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // Without -d tinyproxy would detach, and the pid would name a process that had already ended.
  const char* argv[] = {"tinyproxy", "-d", "-c", config.c_str(), nullptr};
  const int spawned =
      posix_spawnp(&pid_, "tinyproxy", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    throw std::runtime_error("tinyproxy cannot be run; is tinyproxy-bin installed?");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // WNOHANG returns 0 while the child runs. Its exit is looked for before connecting, as another
    // program may hold the port. The child is reaped here, so its pid must be forgotten before
    // Stop could signal it.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    if (Accepts(host_, port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Still running but not listening after 10 seconds: it must end before the next attempt
  // overwrites its pid.
  Stop();
  return false;
}

void TinyproxyProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace tdw::test
