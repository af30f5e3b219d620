/*
 * Turns an announcement into a Notify call on the session bus and matches the service's later
 * signals to the posting it was about. A note passes through Queue, waits in waiting_ until
 * GetCapabilities has answered, and is then handed by SendWaiting to Send. From there shown_ holds
 * one entry per key, through which Sent records the id that the service gave. ActionInvoked and
 * NotificationClosed find their entry by that id. Where there is no bus, or a call fails, the note
 * ends in FallBack, which plays its sound if still due and runs its fallback.
 */
#include "ui/desktop_notifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVariantMap>

#include <algorithm>
#include <iterator>
#include <utility>

#include "client/arrivals.h"
#include "core/desktop_target.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/frm_pop_up.h"
#include "ui/program_icon.h"
#include "ui/qt_text.h"

namespace tdw {

namespace {

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// The name of the program's icon in the desktop's icon theme, and of its desktop entry.
constexpr const char* kIconName = "tidewell";
constexpr const char* kDesktopEntry = "tidewell";
// The theme's sound for a message that arrived (the freedesktop sound naming).
constexpr const char* kSoundName = "message-new-instant";
// A service that has not answered by then counts as none.
constexpr int kCallTimeoutMilliseconds = 5000;
// The start of a posting's text that a notification shows.
constexpr int kBodyCharacters = 200;

// The keys of the actions.
constexpr const char* kDefaultAction = "default";
constexpr const char* kViewAction = "view";
constexpr const char* kHistoryAction = "history";
constexpr const char* kArrivalsAction = "arrivals";

// The start of a text: its line breaks kept, at most kBodyCharacters of it.
QString StartOf(const std::string& text) {
  QString start = Q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
  // The cut leaves at most 200 characters and the ellipsis: a text of 250 shows its first 200,
  // less any blanks at the cut, and then "…".
  if (start.size() > kBodyCharacters) start = start.left(kBodyCharacters).trimmed() + u'…';
  return start;
}

}  // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, Actions actions)
    : bus_(std::move(bus)), actions_(std::move(actions)) {
  // An owner change covers a service that starts, one that stops and one that takes the name over,
  // so all three reach ServiceChanged.
  watcher_ = new QDBusServiceWatcher(QString::fromLatin1(kNotificationService), bus_,
                                     QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          &DesktopNotifications::ServiceChanged);
  const QString service = QString::fromLatin1(kNotificationService);
  const QString path = QString::fromLatin1(kPath);
  const QString interface = QString::fromLatin1(kInterface);
  // The slots are found by the text of their signatures, so the parameter types named here must
  // stay equal to those in the class declaration.
  bus_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
               SLOT(ActionInvoked(uint, QString)));
  bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
               SLOT(NotificationClosed(uint, uint)));
}

DesktopNotifications::~DesktopNotifications() = default;

// `site` must be an index into SiteTable. The entry's name and address are copied into the note,
// so a later change of the table does not alter what is shown.
void DesktopNotifications::Announce(const PopupInfo& record, int32_t site,
                                    const std::vector<uint64_t>& unshown, const std::string& sound,
                                    std::function<void()> fallback) {
  const SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  Note note;
  // The key decides which notification is replaced: the next announcement with the same address
  // updates this one.
  note.key = entry.address;
  note.summary =
      record.Subject.empty() ? Q(entry.name) : tr("%1：%2").arg(Q(entry.name), Q(record.Subject));
  note.body = StartOf(record.Body);
  if (!unshown.empty()) {
    if (!note.body.isEmpty()) note.body += u'\n';
    note.body += MoreArrivedText(static_cast<int32_t>(unshown.size()));
  }
  // Decides whether the view action is offered. Either a web address or a sent file is enough.
  note.hasAddress = !record.SendURL.empty() || !record.SendFile.empty();
  note.record = record;
  note.unshown = unshown;
  note.sound = sound;
  note.fallback = std::move(fallback);
  Queue(std::move(note));
}

void DesktopNotifications::AnnounceSummary(const QString& text, const std::vector<uint64_t>& held,
                                           const std::string& sound,
                                           std::function<void()> fallback) {
  // The key stays empty. All summaries therefore share one notification, and ActionInvoked knows
  // by the empty key that no site belongs to it.
  Note note;
  note.summary = Q(kProductName);
  note.body = text;
  note.unshown = held;
  note.sound = sound;
  note.fallback = std::move(fallback);
  Queue(std::move(note));
}

void DesktopNotifications::Queue(Note note) {
  // Without a connection no reply could come that would empty the queue, so the note falls back at
  // once.
  if (!bus_.isConnected()) {
    FallBack(note);
    return;
  }
  // The note joins the queue even when the capabilities are known, so notes leave in the order in
  // which they came.
  waiting_.push_back(std::move(note));
  if (capabilities_) {
    SendWaiting();
  } else {
    AskCapabilities();
  }
}

void DesktopNotifications::AskCapabilities() {
  // One question at a time: notes queued while it is under way wait for the same answer.
  if (asking_) return;
  asking_ = true;
  const QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kNotificationService), QString::fromLatin1(kPath),
      QString::fromLatin1(kInterface), QStringLiteral("GetCapabilities"));
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMilliseconds), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            // Cleared before the outcome is looked at, so that after a failure the next note asks
            // the service again.
            asking_ = false;
            const QDBusPendingReply<QStringList> reply = *finished;
            // A timeout is an error too, so a silent service holds the waiting notes back for five
            // seconds at most.
            if (reply.isError()) {
              NoService();
              return;
            }
            capabilities_ = reply.value();
            SendWaiting();
          });
}

void DesktopNotifications::SendWaiting() {
  while (!waiting_.empty()) {
    Note note = std::move(waiting_.front());
    waiting_.pop_front();
    Send(std::move(note));
  }
}

void DesktopNotifications::NoService() {
  // The queue is emptied before any fallback runs. A fallback that queued a new note would then
  // not change the deque being walked.
  std::deque<Note> notes;
  notes.swap(waiting_);
  for (const Note& note : notes) FallBack(note);
}

void DesktopNotifications::FallBack(const Note& note) {
  // playSound may be unset, but the fallback is called without a check, so each announcement has
  // to bring one.
  if (!note.sound.empty() && playSound) playSound(note.sound);
  note.fallback();
}

void DesktopNotifications::Send(Note note) {
  // Creates the entry on the key's first note. Its id is then 0, which tells Notify to open a new
  // notification instead of replacing one.
  Shown& shown = shown_[note.key];
  if (shown.waiting) {
    // Sent once the id of the one on its way is known, so that it replaces that one. A later
    // note of the key replaces this one before it is sent.
    shown.next = std::move(note);
    return;
  }
  const bool canAct = capabilities_->contains(QStringLiteral("actions"));
  QStringList actions;
  if (canAct) {
    // Actions are a flat list of pairs, key before label. A posting with an address and three
    // unshown ones gives eight strings: default, view, history and arrivals, each with its label.
    actions << QString::fromLatin1(kDefaultAction) << tr("開く");
    if (note.hasAddress) actions << QString::fromLatin1(kViewAction) << tr("表示");
    actions << QString::fromLatin1(kHistoryAction) << tr("履歴");
    // A summary gets no arrivals action of its own, since any action on it opens the arrivals
    // window already.
    if (!note.key.empty() && !note.unshown.empty()) {
      actions << QString::fromLatin1(kArrivalsAction)
              << MoreArrivedText(static_cast<int32_t>(note.unshown.size()));
    }
  }
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry));
  // A note without a sound asks for silence outright, as the service might otherwise play a sound
  // of its own.
  if (note.sound.empty()) {
    hints.insert(QStringLiteral("suppress-sound"), true);
  } else if (capabilities_->contains(QStringLiteral("sound"))) {
    hints.insert(QStringLiteral("sound-file"), Q(note.sound));
    hints.insert(QStringLiteral("sound-name"), QString::fromLatin1(kSoundName));
  } else {
    // Played here, and so not again should the note fall back.
    if (playSound) playSound(note.sound);
    note.sound.clear();
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kNotificationService), QString::fromLatin1(kPath),
      QString::fromLatin1(kInterface), QStringLiteral("Notify"));
  // The order is fixed by the Notify method: program name, id to replace, icon, summary, body,
  // actions, hints, timeout. The -1 leaves it to the service how long the notification stays.
  call << Q(kProductName) << shown.id << QString::fromLatin1(kIconName) << note.summary
       << BodyText(note.body) << actions << hints << -1;
  shown.waiting = true;
  // The key is copied before the note is moved away. The reply handler looks the entry up by it
  // again, because a reference could outlive the entry.
  const std::string key = note.key;
  shown.note = std::move(note);
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMilliseconds), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [this, key](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<uint> reply = *finished;
            if (reply.isError()) {
              // A failed call is passed on as id 0, which the service does not use for a
              // notification.
              Sent(key, 0);
              return;
            }
            Sent(key, reply.value());
          });
}

// `id` 0: the service did not take the notification, which the own window shows instead.
void DesktopNotifications::Sent(const std::string& key, uint id) {
  const auto found = shown_.find(key);
  if (found == shown_.end()) return;  // the service changed hands meanwhile
  Shown& shown = found->second;
  shown.waiting = false;
  if (id == 0) {
    // Both notes are taken out before the entry is erased, and the fallbacks run after that, the
    // older first. The key's next announcement starts with a fresh entry.
    const Note note = std::move(shown.note);
    std::optional<Note> next = std::move(shown.next);
    shown_.erase(found);
    FallBack(note);
    if (next) FallBack(*next);
    return;
  }
  shown.id = id;
  if (shown.next) {
    Note next = std::move(*shown.next);
    shown.next.reset();
    Send(std::move(next));
  }
}

void DesktopNotifications::ServiceChanged() {
  // A new service knows none of the old one's notifications, and may do other things.
  capabilities_.reset();
  for (auto it = shown_.begin(); it != shown_.end();) {
    it = it->second.waiting ? std::next(it) : shown_.erase(it);
  }
}

QString DesktopNotifications::BodyText(const QString& text) const {
  // A service that reads markup would take a posting's "<" for the start of a tag.
  if (capabilities_->contains(QStringLiteral("body-markup"))) return text.toHtmlEscaped();
  return text;
}

void DesktopNotifications::ActionInvoked(uint id, const QString& key) {
  // The map is ordered by key, so the id needs a search through the entries. Entries not yet
  // answered for the first time hold 0 and must not match.
  const auto found = std::find_if(shown_.begin(), shown_.end(), [id](const auto& entry) {
    return entry.second.id == id && id != 0;
  });
  if (found == shown_.end()) return;
  // The action may reach the event loop, in which the entry can go.
  const Note note = found->second.note;
  if (note.key.empty() || key == QLatin1String(kArrivalsAction)) {
    if (actions_.openArrivals) actions_.openArrivals(note.unshown);
    return;
  }
  // A site number is a position in SiteTable and can shift while a notification stands, so the
  // number is looked up anew from the address.
  const std::optional<int32_t> site = SiteWithAddress(note.key);
  if (!site) return;  // the site was removed meanwhile
  if (key == QLatin1String(kViewAction)) {
    // The web address goes first; the sent file is opened only when there is none.
    if (!note.record.SendURL.empty()) {
      OpenOnDesktop(note.record.SendURL, DesktopUse::kWebAddress);
    } else {
      OpenOnDesktop(note.record.SendFile, DesktopUse::kSentFile);
    }
  } else if (key == QLatin1String(kHistoryAction)) {
    if (actions_.openHistory) actions_.openHistory(*site);
  } else if (key == QLatin1String(kDefaultAction)) {
    if (actions_.openPosting) actions_.openPosting(note.record, *site, note.unshown);
  }
}

void DesktopNotifications::NotificationClosed(uint id, uint reason) {
  // The reason the service gives for a notification the user dismissed.
  constexpr uint kDismissedByUser = 2;
  for (auto it = shown_.begin(); it != shown_.end(); ++it) {
    // An entry with a Notify under way is kept, because Sent still needs it to store the id and to
    // send the next note.
    if (it->second.id == id && !it->second.waiting) {
      // Copied because the erase destroys the original. The loop returns soon after, so the erased
      // iterator is not advanced.
      const Note note = it->second.note;
      shown_.erase(it);
      const std::optional<int32_t> site =
          note.key.empty() ? std::nullopt : SiteWithAddress(note.key);
      if (reason == kDismissedByUser && site) {
        // Only the announced posting becomes read; the unshown ones of the same run are left as
        // they are.
        RunUserCommand([&] {
          MarkArrivalsRead(SiteTable[static_cast<size_t>(*site)].name,
                           {ArrivalDigestOf(note.record)});
        });
      }
      return;
    }
  }
}

bool PopupsGoToDesktop(PopupMode mode) {
  switch (mode) {
    case PopupMode::kOwnWindows: return false;
    case PopupMode::kDesktopNotifications: return true;
    case PopupMode::kFollowDesktop: break;
  }
  // Reached only while the user has made no choice. The prefix also covers platform names such as
  // "wayland-egl".
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
  const QDBusConnection bus = QDBusConnection::sessionBus();
  const QDBusConnectionInterface* daemon = bus.isConnected() ? bus.interface() : nullptr;
  // This asks the bus and waits for its answer; a failed query yields false, and so the program's
  // own windows.
  return daemon != nullptr &&
         daemon->isServiceRegistered(QString::fromLatin1(kNotificationService)).value();
}

void TellNoNotificationService() {
  static bool told = false;
  if (told) return;
  told = true;
  auto* box = new QMessageBox(
      QMessageBox::Information, Q(kMessageCaption),
      DesktopNotifications::tr("デスクトップ通知を受け付けるサービスが見つからないため、"
                               "新着情報はこのプログラムのウィンドウで表示します。"),
      QMessageBox::Ok);
  box->setObjectName(QStringLiteral("msgNoNotificationService"));
  box->setWindowIcon(ProgramIcon());
  box->button(QMessageBox::Ok)->setText(QCoreApplication::translate("QtPlatform", "OK"));
  // The box is shown without waiting for it, so no caller is left to delete it: closing it does.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setAttribute(Qt::WA_ShowWithoutActivating);
  box->setModal(false);
  box->show();
}

}  // namespace tdw
