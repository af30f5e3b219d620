// A notification service of the test's own: org.freedesktop.Notifications on a bus (a private
// session bus, support/private_session_bus.h), speaking the service's interface as a desktop's
// would. It records every Notify call, answers with ids of its own, and can tell the program that
// the user clicked one of a notification's actions or closed it. It lives on the thread of the
// process's QCoreApplication: the test lets events run while it waits for the program.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tdw::test {

struct NotifyCall {
  QString appName;
  uint replacesId = 0;
  QString appIcon;
  QString summary;
  QString body;
  QStringList actions;  // key, label, key, label, …
  QVariantMap hints;
  int expireTimeout = 0;
  uint id = 0;  // what the service answered
};

class NotificationServer {
 public:
  // Owns the service's name on the bus at `busAddress` from now on, offering `capabilities`.
  NotificationServer(const std::string& busAddress, QStringList capabilities);
  ~NotificationServer();
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  bool ok() const { return ok_; }
  const std::vector<NotifyCall>& calls() const;

  // The signals a desktop sends when the user clicks an action of notification `id`, or closes it.
  void InvokeAction(uint id, const QString& key);
  void Close(uint id);

 private:
  class Service;
  std::unique_ptr<Service> service_;
  QDBusConnection connection_;
  bool ok_ = false;
};

// Lets the process's events run until `done` holds or `seconds` pass; whether it held.
bool ProcessEventsUntil(const std::function<bool()>& done, int seconds);

}  // namespace tdw::test
