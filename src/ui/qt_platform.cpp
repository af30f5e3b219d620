#include "ui/qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSoundEffect>
#include <QUrl>

#include <utility>

#include "ui/frm_history.h"
#include "ui/frm_pop_up.h"
#include "ui/frm_site_list.h"
#include "ui/program_icon.h"
#include "ui/qt_text.h"

namespace tdw {

namespace {

QMessageBox::StandardButtons ButtonsOf(int16_t style) {
  switch (style & 0x7) {
    case 1: return QMessageBox::Ok | QMessageBox::Cancel;
    case 3: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case 4: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

QMessageBox::Icon IconOf(int16_t style) {
  switch (style & 0x70) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The buttons speak the program's language, whatever translations Qt finds.
void NameButtons(QMessageBox& box) {
  const std::pair<QMessageBox::StandardButton, QString> names[] = {
      {QMessageBox::Yes, QStringLiteral("はい")},
      {QMessageBox::No, QStringLiteral("いいえ")},
      {QMessageBox::Cancel, QStringLiteral("キャンセル")},
      {QMessageBox::Ok, QStringLiteral("OK")},
  };
  for (const auto& [button, name] : names) {
    if (QAbstractButton* shown = box.button(button)) shown->setText(name);
  }
}

int16_t AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Yes: return kAnswerYes;
    case QMessageBox::No: return kAnswerNo;
    case QMessageBox::Cancel: return kAnswerCancel;
    default: return kAnswerOk;
  }
}

}  // namespace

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
    run = c.isSpace() || c.unicode() >= 0x3000 ? 0 : run + 1;
    if (c.isHighSurrogate()) continue;
    if (c == u'/' || c == u'\\' || run >= kLongestUnbrokenRun) {
      breakable += kZeroWidthSpace;
      run = 0;
    }
  }
  return breakable;
}

std::string ShellOpenArgument(const std::string& target) {
  const bool bareMail = target.find('@') != std::string::npos &&
                        target.find(':') == std::string::npos &&
                        target.find('/') == std::string::npos;
  return bareMail ? "mailto:" + target : target;
}

QtPlatform::QtPlatform() = default;
QtPlatform::~QtPlatform() = default;

frmSiteList& QtPlatform::SiteList() {
  if (!siteList_) siteList_ = std::make_unique<frmSiteList>();
  return *siteList_;
}

int16_t QtPlatform::MessageBox(const std::string& prompt, int16_t style,
                               const std::string& caption) {
  QMessageBox box(IconOf(style), Q(caption), BreakableText(Q(prompt)), ButtonsOf(style));
  // A site's name or a document's text in a message is shown as it is, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowIcon(ProgramIcon());
  NameButtons(box);
  return AnswerOf(box.exec());
}

void QtPlatform::DoEvents() { QCoreApplication::processEvents(); }

void QtPlatform::BusyPointer(bool on) {
  if (on) {
    if (QApplication::overrideCursor() == nullptr) QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

void QtPlatform::ShellOpen(const std::string& target) {
  // An argument vector, never a shell: the text cannot become a command.
  QProcess::startDetached(QStringLiteral("xdg-open"), {Q(ShellOpenArgument(target))});
}

void QtPlatform::PlaySound(const std::string& path) {
  if (!sound_) sound_ = std::make_unique<QSoundEffect>();
  sound_->setSource(QUrl::fromLocalFile(Q(path)));
  sound_->play();
}

void QtPlatform::AppendSiteLine(const std::string& text) { SiteList().AppendSiteLine(Q(text)); }

void QtPlatform::ReplaceSiteLines(const std::vector<SiteLine>& lines) {
  SiteList().ReplaceSiteLines(lines);
}

void QtPlatform::RemoveSiteLine(int32_t index) { SiteList().RemoveSiteLine(index); }

int32_t QtPlatform::SiteLineCount() { return SiteList().SiteLineCount(); }

void QtPlatform::ClearSiteLines() { SiteList().ClearSiteLines(); }

void QtPlatform::ShowPopup(const PopupInfo& record, int32_t site, int32_t moreArrived) {
  tdw::ShowPopup(record, site, moreArrived);
}

void QtPlatform::HistoryChanged(int32_t site) {
  for (frmHistory* window : OpenHistoryWindows()) window->HistoryChanged(site);
}

// Saving the options before the site list window exists brings it into existence early, hidden,
// with its poll timer running.
void QtPlatform::SetPollInterval(int32_t milliseconds) { SiteList().SetPollInterval(milliseconds); }

void QtPlatform::ResetPollTicks() { SiteList().LETSec(0); }

// A closed window may wait for its deletion a little while; it no longer counts as open.
bool QtPlatform::IsWindowOpen(intptr_t handle) {
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (reinterpret_cast<intptr_t>(widget) == handle) return widget->isVisible();
  }
  return false;
}

int32_t QtPlatform::OpenWindowCount() { return static_cast<int32_t>(OtherWindows(nullptr).size()); }

void QtPlatform::CloseOtherWindows() {
  for (QWidget* widget : OtherWindows(nullptr)) widget->close();
}

}  // namespace tdw
