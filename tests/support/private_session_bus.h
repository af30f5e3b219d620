// A session bus of the test's own: a dbus-daemon on a socket in a temporary folder, that starts no
// service by itself, and on it, when asked for, a real secret service (gnome-keyring-daemon with
// its "login" keyring made and unlocked with a test password, its files in the same folder). The
// process's DBUS_SESSION_BUS_ADDRESS names the bus for the object's life. libsecret and GLib keep
// the first bus they reach for the life of the process, so a test process meets one such bus:
// ctest runs every test in a process of its own. Stops what it started and removes its folder.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/scoped_environment.h"

namespace tdw::test {

class PrivateSessionBus {
 public:
  // Throws std::runtime_error when the bus or the service cannot be started.
  explicit PrivateSessionBus(bool withSecretService);
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  const std::string& address() const { return address_; }

  // Stops the secret service's process where it stands, and lets it go on: it keeps its name on
  // the bus meanwhile but answers nothing, as a hung service does.
  void PauseSecretService();
  void ResumeSecretService();

 private:
  bool NameHasOwner(const std::string& name) const;

  std::string folder_;  // ends with "/"
  std::string address_;
  pid_t bus_ = -1;
  pid_t keyring_ = -1;
  ScopedEnvironment environment_;
};

}  // namespace tdw::test
