/*
 * Carries the program's requests to Qt and the desktop. Calls about site lines and polling go to
 * the one site list window, which the first of them creates. Announcements take one of two ways,
 * the program's own popup or the notification service, and fall back to the popup when no service
 * is found. PlaySound and the announcement calls share pendingSound_, so a sound must be requested
 * before its announcement and in the same turn of the event loop. A timer running as long as the
 * object releases what a quiet time held back.
 */
#include "ui/qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QProcess>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <utility>

#include "client/quiet_time.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/desktop_notifications.h"
#include "ui/frm_arrivals.h"
#include "ui/frm_history.h"
#include "ui/frm_pop_up.h"
#include "ui/frm_site_list.h"
#include "ui/full_screen.h"
#include "ui/program_icon.h"
#include "ui/qt_text.h"

namespace tdw {

namespace {

QMessageBox::StandardButtons ButtonsOf(MessageStyle style) {
  switch (style) {
    case MessageStyle::kYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageStyle::kYesNo: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

QMessageBox::Icon IconOf(MessageStyle style) {
  switch (style) {
    case MessageStyle::kStop: return QMessageBox::Critical;
    case MessageStyle::kYesNoCancel:
    case MessageStyle::kYesNo: return QMessageBox::Question;
    case MessageStyle::kExclamation: return QMessageBox::Warning;
    case MessageStyle::kInformation: return QMessageBox::Information;
    case MessageStyle::kOk: return QMessageBox::NoIcon;
  }
  // Reached only by a value outside the styles listed above.
  return QMessageBox::NoIcon;
}

// The buttons speak the program's words, whatever Qt's own translation calls them.
void NameButtons(QMessageBox& box) {
  const std::pair<QMessageBox::StandardButton, QString> names[] = {
      {QMessageBox::Yes, QCoreApplication::translate("QtPlatform", "はい")},
      {QMessageBox::No, QCoreApplication::translate("QtPlatform", "いいえ")},
      {QMessageBox::Cancel, QCoreApplication::translate("QtPlatform", "キャンセル")},
      {QMessageBox::Ok, QCoreApplication::translate("QtPlatform", "OK")},
  };
  for (const auto& [button, name] : names) {
    // button() gives null for a button this box does not have, so the whole table can be tried on
    // every box.
    if (QAbstractButton* shown = box.button(button)) shown->setText(name);
  }
}

MessageAnswer AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Yes: return MessageAnswer::kYes;
    case QMessageBox::No: return MessageAnswer::kNo;
    case QMessageBox::Cancel: return MessageAnswer::kCancel;
    default: return MessageAnswer::kOk;
  }
}

}  // namespace

// Windows of the program are told by an object name that starts with frm; a new window needs such
// a name to be counted and closed with the others. Message boxes and other unnamed top-level
// widgets are passed over.
QList<QWidget*> OtherWindows(const QWidget* asking) {
  QList<QWidget*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const QString name = widget->objectName();
    if (widget == asking || !widget->isVisible() || !name.startsWith(QLatin1String("frm")))
      continue;
    if (name == QLatin1String("frmSiteList") || name == QLatin1String("frmOption")) continue;
    windows.push_back(widget);
  }
  return windows;
}

QString BreakableText(const QString& text) {
  // Japanese text may break between any two of its characters; ASCII only at blanks.
  constexpr int kLongestUnbrokenRun = 30;
  constexpr QChar kZeroWidthSpace(0x200B);
  QString breakable;
  int run = 0;
  for (const QChar c : text) {
    breakable += c;
    // Blanks and characters from 0x3000 up already allow a break, so the count starts again after
    // them. Both halves of a surrogate pair lie above that limit and reset it too. A run of 65
    // letters gets a break after the 30th and the 60th.
    run = c.isSpace() || c.unicode() >= 0x3000 ? 0 : run + 1;
    if (c.isHighSurrogate()) continue;
    if (c == u'/' || c == u'\\' || run >= kLongestUnbrokenRun) {
      breakable += kZeroWidthSpace;
      run = 0;
    }
  }
  return breakable;
}

// A colon means the target already names its scheme, and a slash that it is a path or a web
// address; both are passed on unchanged even when they contain an @.
std::string ShellOpenArgument(const std::string& target) {
  const bool bareMail = target.find('@') != std::string::npos &&
                        target.find(':') == std::string::npos &&
                        target.find('/') == std::string::npos;
  return bareMail ? "mailto:" + target : target;
}

// Each count above 0 gives one line, with %n replaced by the number; when both are 0 the text is
// empty.
QString HeldSummaryText(int32_t postings, int32_t notices) {
  QStringList lines;
  if (postings > 0) {
    lines << QCoreApplication::translate(
        "QtPlatform", "通知を控えていた間に %n 件の新着がありました。", nullptr, postings);
  }
  if (notices > 0) {
    lines << QCoreApplication::translate("QtPlatform", "サイトからのお知らせが %n 件あります。",
                                         nullptr, notices);
  }
  return lines.join(u'\n');
}

namespace {

// What a desktop notification that found no service tells: only a user who chose them hears of it.
void TellWhenNoService() {
  if (PopupOptions.mode == PopupMode::kDesktopNotifications) TellNoNotificationService();
}

// A quiet time ends on the minute; the summary comes within seconds of it.
constexpr int kQuietCheckMilliseconds = 5000;

}  // namespace

QtPlatform::QtPlatform() : quietCheck_(std::make_unique<QTimer>()) {
  quietCheck_->setObjectName(QStringLiteral("timQuietCheck"));
  QObject::connect(quietCheck_.get(), &QTimer::timeout,
                   [] { AnnounceHeldOnceQuietEnds(MinuteOfDayNow()); });
  quietCheck_->start(kQuietCheckMilliseconds);
}

// Defined here because the header only declares the owned classes, and unique_ptr needs their full
// definitions to delete them.
QtPlatform::~QtPlatform() = default;

// The client is made on first use, so this class does not touch the session bus until a
// notification is wanted. Its actions are what a user's response to a notification sets off, hence
// the popup is opened as the user's own doing.
DesktopNotifications& QtPlatform::Notifications() {
  if (!notifications_) {
    DesktopNotifications::Actions actions;
    actions.openPosting = [](const PopupInfo& record, int32_t site,
                             const std::vector<uint64_t>& unshown) {
      tdw::ShowPopup(record, site, unshown, PopupOpening::kByUser);
    };
    actions.openHistory = [](int32_t site) { RunUserCommand([site] { ShowHistory(site); }); };
    actions.openArrivals = [](const std::vector<uint64_t>& only) { ShowArrivals(only); };
    notifications_ =
        std::make_unique<DesktopNotifications>(QDBusConnection::sessionBus(), std::move(actions));
    notifications_->playSound = [this](const std::string& path) { PlayNow(path); };
  }
  return *notifications_;
}

// Creates the window if need be, so even a plain query such as SiteLineCount can bring it into
// existence. Callers that must not do so ask HasSiteList first.
frmSiteList& QtPlatform::SiteList() {
  if (!siteList_) siteList_ = std::make_unique<frmSiteList>();
  return *siteList_;
}

// exec runs its own event loop until the user answers: timers and other events go on meanwhile, so
// the program's state may have changed when this returns.
MessageAnswer QtPlatform::MessageBox(const std::string& prompt, MessageStyle style,
                                     const std::string& caption) {
  QMessageBox box(IconOf(style), Q(caption), BreakableText(Q(prompt)), ButtonsOf(style));
  // A site's name or a document's text in a message is shown as it is, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowIcon(ProgramIcon());
  NameButtons(box);
  return AnswerOf(box.exec());
}

std::optional<std::string> QtPlatform::AskPassword(const std::string& prompt,
                                                   const std::string& caption) {
  QInputDialog dialog;
  dialog.setWindowTitle(Q(caption));
  dialog.setWindowIcon(ProgramIcon());
  dialog.setLabelText(BreakableText(Q(prompt)));
  dialog.setTextEchoMode(QLineEdit::Password);
  dialog.setOkButtonText(QCoreApplication::translate("QtPlatform", "OK"));
  dialog.setCancelButtonText(QCoreApplication::translate("QtPlatform", "キャンセル"));
  // Cancelling gives nullopt, while accepting an empty box gives an empty string; callers can tell
  // the two apart.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return U8(dialog.textValue());
}

// Handles what is pending and returns, whereas WaitForEvents sleeps until something arrives when
// nothing is pending.
void QtPlatform::DoEvents() { QCoreApplication::processEvents(); }

void QtPlatform::WaitForEvents() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

// The function posted is empty: its event in the queue is all that WaitForEvents needs. It has to
// be queued, since a direct call would post nothing.
void QtPlatform::WakeUp() {
  // A posted event is never lost: posted before the wait, it ends the wait at once.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

// Qt stacks override pointers. Switching on adds one only when there is none, and switching off
// clears the whole stack, so repeated calls need not be paired.
void QtPlatform::BusyPointer(bool on) {
  if (on) {
    if (QApplication::overrideCursor() == nullptr) QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

// Starts the opener and returns without waiting for it; the opened program lives on independently
// of this one.
void QtPlatform::ShellOpen(const std::string& target) {
  // An argument vector, never a shell: the text cannot become a command.
  QProcess::startDetached(QStringLiteral("xdg-open"), {Q(ShellOpenArgument(target))});
}

void QtPlatform::PlaySound(const std::string& path) {
  if (!PopupsGoToDesktop(PopupOptions.mode)) {
    PlayNow(path);
    return;
  }
  // The announcement that follows at once takes the sound to the service; one that did not
  // follow by the next turn of the event loop leaves it to be played here.
  pendingSound_ = path;
  // Whoever takes the sound first empties pendingSound_, so it is used once. After two requests in
  // one turn, the first timer plays the later path and the second finds nothing left.
  QTimer::singleShot(0, [this] {
    if (!pendingSound_.empty()) PlayNow(std::exchange(pendingSound_, {}));
  });
}

void QtPlatform::PlayNow(const std::string& path) {
  // Kept as a member because play returns at once, and the effect must still exist while it
  // sounds.
  if (!sound_) sound_ = std::make_unique<QSoundEffect>();
  sound_->setSource(QUrl::fromLocalFile(Q(path)));
  sound_->play();
}

void QtPlatform::AppendSiteLine(const std::string& text) { SiteList().AppendSiteLine(Q(text)); }

void QtPlatform::ReplaceSiteLines(const std::vector<SiteLine>& lines) {
  SiteList().ReplaceSiteLines(lines);
}

void QtPlatform::ShowSiteStatus(int32_t index, SiteMark mark, const std::string& tip) {
  SiteList().ShowSiteStatus(index, mark, Q(tip));
}

void QtPlatform::RemoveSiteLine(int32_t index) { SiteList().RemoveSiteLine(index); }

int32_t QtPlatform::SiteLineCount() { return SiteList().SiteLineCount(); }

void QtPlatform::ClearSiteLines() { SiteList().ClearSiteLines(); }

void QtPlatform::ShowPopup(const PopupInfo& record, int32_t site,
                           const std::vector<uint64_t>& unshown) {
  if (!PopupsGoToDesktop(PopupOptions.mode)) {
    // The qualified name reaches the free function; a plain ShowPopup would find this method and
    // call itself without end.
    tdw::ShowPopup(record, site, unshown);
    return;
  }
  const std::string sound = std::exchange(pendingSound_, {});
  // The address is noted now because it still identifies the site if the index changes before the
  // fallback runs. When no site has it any more, the fallback shows no popup.
  const std::string address = SiteTable.at(static_cast<size_t>(site)).address;
  Notifications().Announce(record, site, unshown, sound, [record, address, unshown] {
    TellWhenNoService();
    // Sites may have been renumbered while the service was asked.
    if (const std::optional<int32_t> now = SiteWithAddress(address)) {
      tdw::ShowPopup(record, *now, unshown);
    }
  });
}

int32_t QtPlatform::OpenAnnouncementCount() { return OpenAnnouncementWindows(); }

bool QtPlatform::TellOfMoreArrivals(const std::vector<uint64_t>& postings) {
  return tdw::TellOfMoreArrivals(postings);
}

// Where the desktop cannot tell, the answer is no, so that announcements are not held back on a
// mere unknown.
bool QtPlatform::FullScreenActive() { return ActiveWindowFillsScreen().value_or(false); }

void QtPlatform::ShowHeldSummary(const HeldAnnouncements& held) {
  const QString text = HeldSummaryText(static_cast<int32_t>(held.postings.size()), held.notices);
  // What was held arrived unread: the arrivals window lists exactly it (everything when only
  // notices were held).
  const auto openArrivals = [postings = held.postings] { ShowArrivals(postings); };
  if (!PopupsGoToDesktop(PopupOptions.mode)) {
    ShowSummaryPopup(text, openArrivals);
    return;
  }
  const std::string sound = std::exchange(pendingSound_, {});
  // The sound has left pendingSound_ by now, so the timer set by PlaySound will not play it a
  // second time.
  Notifications().AnnounceSummary(text, held.postings, sound, [text, openArrivals] {
    TellWhenNoService();
    ShowSummaryPopup(text, openArrivals);
  });
}

// Passes the change to the open history windows and to the arrivals window if there is one; the
// unread counts are refreshed by ArrivalsChanged alone.
void QtPlatform::HistoryChanged(int32_t site) {
  for (frmHistory* window : OpenHistoryWindows()) window->HistoryChanged(site);
  if (frmArrivals* arrivals = frmArrivals::IfOpen()) arrivals->ArrivalsChanged(site);
}

void QtPlatform::ArrivalsChanged(int32_t site) {
  if (frmArrivals* arrivals = frmArrivals::IfOpen()) arrivals->ArrivalsChanged(site);
  // Checked first, as SiteList would otherwise create the window merely to refresh its counts.
  if (HasSiteList()) SiteList().UnreadChanged();
}

// Saving the options before the site list window exists brings it into existence early, hidden,
// with its poll timer running.
void QtPlatform::SetPollInterval(int32_t milliseconds) { SiteList().SetPollInterval(milliseconds); }

// Starts the count of the poll period again and leaves the timer's interval as it is.
void QtPlatform::ResetPollTicks() { SiteList().LETSec(0); }

// A closed window may wait for its deletion a little while; it no longer counts as open.
bool QtPlatform::IsWindowOpen(intptr_t handle) {
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    // The handle is only compared with the windows that exist now and never followed as a pointer,
    // so one left over from a deleted window can be asked about.
    if (reinterpret_cast<intptr_t>(widget) == handle) return widget->isVisible();
  }
  return false;
}

int32_t QtPlatform::OpenWindowCount() { return static_cast<int32_t>(OtherWindows(nullptr).size()); }

void QtPlatform::CloseOtherWindows() {
  // close asks rather than forces: a window whose closeEvent refuses stays open, so callers who
  // need them all gone should look at OpenWindowCount afterwards.
  for (QWidget* widget : OtherWindows(nullptr)) widget->close();
}

}  // namespace tdw
