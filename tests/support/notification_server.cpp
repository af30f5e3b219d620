/*
 * Plays the desktop notification service on a given D-Bus bus: it answers clients' method calls,
 * records what they ask to show, and sends the signals that a user's click or dismissal would
 * cause. NotificationServer owns the connection and the Service object, to which Qt hands the
 * incoming calls. They are handled in the thread that created the server while its event loop
 * runs, so a test has to turn that loop, for which ProcessEventsUntil serves, before it looks at
 * the recorded calls.
 */
#include "support/notification_server.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <utility>

namespace tdw::test {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Each server's connection needs a name of its own in the process.
std::atomic<int> connections{0};

}  // namespace

// The object at the service's path. A virtual object answers every call by hand, as the
// interface's messages come, with no meta-object of its own.
class NotificationServer::Service : public QDBusVirtualObject {
 public:
  explicit Service(QStringList capabilities) : capabilities_(std::move(capabilities)) {}

  // Only describes the interface to those who ask. Calls are matched by name in handleMessage, so
  // a change to a method has to be made in both places.
  QString introspect(const QString& /*path*/) const override {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.Notifications\">"
        "<method name=\"GetCapabilities\"><arg type=\"as\" direction=\"out\"/></method>"
        "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"u\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/>"
        "<arg type=\"i\" direction=\"in\"/><arg type=\"u\" direction=\"out\"/></method>"
        "<method name=\"CloseNotification\"><arg type=\"u\" direction=\"in\"/></method>"
        "<method name=\"GetServerInformation\"><arg type=\"s\" direction=\"out\"/>"
        "<arg type=\"s\" direction=\"out\"/><arg type=\"s\" direction=\"out\"/>"
        "<arg type=\"s\" direction=\"out\"/></method>"
        "<signal name=\"NotificationClosed\"><arg type=\"u\"/><arg type=\"u\"/></signal>"
        "<signal name=\"ActionInvoked\"><arg type=\"u\"/><arg type=\"s\"/></signal>"
        "</interface>");
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    if (member == QLatin1String("GetCapabilities")) {
      connection.send(message.createReply(QVariant(capabilities_)));
    } else if (member == QLatin1String("GetServerInformation")) {
      connection.send(message.createReply({QStringLiteral("test"), QStringLiteral("tidewell"),
                                           QStringLiteral("1"), QStringLiteral("1.2")}));
    } else if (member == QLatin1String("Notify") && args.size() == 8) {
      // The size check above guarantees that args[7] exists. A Notify of another length falls
      // through to the last branch.
      NotifyCall call;
      call.appName = args[0].toString();
      call.replacesId = args[1].toUInt();
      call.appIcon = args[2].toString();
      call.summary = args[3].toString();
      call.body = args[4].toString();
      // Containers may arrive still packed as a QDBusArgument; qdbus_cast unpacks them and also
      // takes a plain value.
      call.actions = qdbus_cast<QStringList>(args[5]);
      call.hints = qdbus_cast<QVariantMap>(args[6]);
      call.expireTimeout = args[7].toInt();
      // Two new notifications get ids 1 and 2; a third call that replaces 1 is answered with 1 and
      // leaves lastId_ at 2. New ids never start at 0, because 0 in replacesId means there is
      // nothing to replace.
      call.id = call.replacesId != 0 ? call.replacesId : ++lastId_;
      // A replacement is added as a further entry and does not overwrite the earlier one.
      calls.push_back(call);
      connection.send(message.createReply(QVariant::fromValue(call.id)));
    } else if (member == QLatin1String("CloseNotification")) {
      connection.send(message.createReply());
    } else {
      // Tells Qt that the call was not handled, and Qt answers the caller with an error.
      return false;
    }
    return true;
  }

  std::vector<NotifyCall> calls;

 private:
  QStringList capabilities_;
  uint lastId_ = 0;
};

NotificationServer::NotificationServer(const std::string& busAddress, QStringList capabilities)
    : service_(std::make_unique<Service>(std::move(capabilities))),
      connection_(QDBusConnection::connectToBus(
          QString::fromStdString(busAddress),
          QStringLiteral("tdw-notification-server-%1").arg(++connections))) {
  // The object is registered before the name is claimed, so a client that sees the service finds
  // the object there. The chain stops at the first failure and leaves ok_ false.
  ok_ = connection_.isConnected() && connection_.registerVirtualObject(kPath, service_.get()) &&
        connection_.registerService(kService);
}

NotificationServer::~NotificationServer() {
  // Taken down in reverse: the name goes first, so that no new client finds the service while its
  // object is being removed. service_ itself outlives this body.
  connection_.unregisterService(kService);
  connection_.unregisterObject(kPath);
  QDBusConnection::disconnectFromBus(connection_.name());
}

// The list grows as events are processed, so references to its elements may not survive the next
// Notify.
const std::vector<NotifyCall>& NotificationServer::calls() const { return service_->calls; }

void NotificationServer::InvokeAction(uint id, const QString& key) {
  QDBusMessage signal =
      QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
  // The order and types of the arguments form the signal's signature, an unsigned id and then a
  // string. The id is not checked against the recorded calls.
  signal << id << key;
  connection_.send(signal);
}

void NotificationServer::Close(uint id) {
  QDBusMessage signal =
      QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"));
  // The U suffix makes the reason travel as an unsigned number, as the interface declares it.
  signal << id << 2U;  // dismissed by the user
  connection_.send(signal);
}

bool ProcessEventsUntil(const std::function<bool()>& done, int seconds) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the time, so one that already holds returns true at once, even
  // with seconds at 0.
  while (!done()) {
    if (timer.elapsed() > seconds * 1000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // processEvents returns early when nothing is pending; the short sleep keeps the loop from
    // using a whole core.
    QThread::msleep(10);
  }
  return true;
}

}  // namespace tdw::test
