// A real HTTP proxy for tests: tinyproxy started in the foreground ("tinyproxy -d -c FILE") with
// a configuration of its own, listening on a free port of a random loopback address, and stopped
// (and its files removed) by the destructor. It only lets loopback clients in, and tunnels
// (CONNECT) only to port 443. Given a user and password, it asks every client to sign in with them
// (BasicAuth; neither may hold a blank).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tdw::test {

class TinyproxyProcess {
 public:
  // Throws std::runtime_error when tinyproxy cannot be started or never starts listening.
  TinyproxyProcess();
  TinyproxyProcess(const std::string& user, const std::string& password);
  ~TinyproxyProcess();
  TinyproxyProcess(const TinyproxyProcess&) = delete;
  TinyproxyProcess& operator=(const TinyproxyProcess&) = delete;

  const std::string& host() const { return host_; }
  uint16_t port() const { return port_; }

 private:
  bool Start();
  void Stop();

  std::string basicAuth_;  // "user password", or "" for a proxy open to every loopback client
  std::string folder_;     // holds the configuration file; ends with "/"
  std::string host_;
  uint16_t port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace tdw::test
