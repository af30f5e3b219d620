// Announcements as the desktop's own notifications: the org.freedesktop.Notifications service on
// the session bus, spoken over QtDBus. One notification a site, updated in place by the site's next
// announcement (replaces_id) rather than stacked; its actions open the posting's address (表示),
// the site's history (履歴) or, clicked itself, the posting in the program's popup window. The
// service is asked what it can (GetCapabilities) before the first notification and again after it
// changes hands; announcements wait meanwhile. With no service on the bus, each announcement's
// fallback runs instead (the program's own window). Only the owner of the service's name is
// listened to. User-interface thread only; the object must outlive its bus connection's use.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"

class QDBusServiceWatcher;

namespace tdw {

inline constexpr const char* kNotificationService = "org.freedesktop.Notifications";

class DesktopNotifications : public QObject {
  Q_OBJECT

 public:
  // What the user's click on a notification asks for.
  struct Actions {
    std::function<void(const PopupInfo&, int32_t site, const std::vector<uint64_t>& unshown)>
        openPosting;
    std::function<void(int32_t site)> openHistory;
    // The arrivals window on these postings (their digests): those a run did not announce, or
    // those a quiet time held.
    std::function<void(const std::vector<uint64_t>&)> openArrivals;
  };

  DesktopNotifications(QDBusConnection bus, Actions actions);
  ~DesktopNotifications() override;

  // Sends a notification for the posting of site number `site`, with "ほかに N 件の新着" for the
  // `unshown` postings of the run (their digests) that got no announcement of their own, as the
  // popup window tells them (MoreArrivedText), and an action of that name that opens the arrivals
  // window on them. `sound` is the arrival sound that goes with it ("" for none): the service plays
  // it when it can, `playSound` otherwise. Without a service, `fallback` runs instead. A
  // notification the user dismisses has its posting read (client/arrivals.h).
  void Announce(const PopupInfo& record, int32_t site, const std::vector<uint64_t>& unshown,
                const std::string& sound, std::function<void()> fallback);
  // The one notification of what arrived in a quiet time, its text given; its actions open the
  // arrivals window on the `held` postings.
  void AnnounceSummary(const QString& text, const std::vector<uint64_t>& held,
                       const std::string& sound, std::function<void()> fallback);

  // Plays a sound the service cannot play.
  std::function<void(const std::string& path)> playSound;

 private:
  // QtDBus delivers a bus's signals only to slots.
  Q_SLOT void ActionInvoked(uint id, const QString& key);
  Q_SLOT void NotificationClosed(uint id, uint reason);

  // One notification to send, and what its actions open.
  struct Note {
    std::string key;  // the site's address; "" for the summary
    QString summary;
    QString body;
    bool hasAddress = false;
    PopupInfo record;
    std::vector<uint64_t> unshown;  // what the arrivals window lists: the run's or the held ones
    std::string sound;
    std::function<void()> fallback;
  };
  // What the service shows of one key: its notification id once Notify has answered.
  struct Shown {
    uint id = 0;
    bool waiting = false;  // a Notify is on its way; the next note of the key waits for its id
    std::optional<Note> next;
    Note note;
  };

  void Queue(Note note);
  void AskCapabilities();
  void SendWaiting();
  void Send(Note note);
  void Sent(const std::string& key, uint id);
  void NoService();
  // The note's sound, unless played already, and its fallback.
  void FallBack(const Note& note);
  void ServiceChanged();
  QString BodyText(const QString& text) const;

  QDBusConnection bus_;
  Actions actions_;
  QDBusServiceWatcher* watcher_ = nullptr;
  std::optional<QStringList> capabilities_;
  bool asking_ = false;
  std::deque<Note> waiting_;  // until the capabilities are known
  std::map<std::string, Shown> shown_;
};

// Whether announcements go to the desktop's notification service in `mode`: when the user chose
// so, or, until the user chooses, on Wayland when a service owns its name on the session bus.
bool PopupsGoToDesktop(PopupMode mode);

// Tells the user once in the program's life, in a window that takes no focus, that desktop
// notifications were chosen but no service answers, so the program's own windows announce.
void TellNoNotificationService();

}  // namespace tdw
