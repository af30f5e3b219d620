#include "app/single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <filesystem>

#include "core/globals.h"
#include "core/messages.h"
#include "storage/data_folder_lock.h"
#include "ui/frm_site_list.h"
#include "ui/qt_platform.h"

namespace tdw {

namespace {

// A running copy takes a moment between taking the lock and listening; a program that holds the
// folder without answering (a tdwtool command) is waited for this long before the user is told.
constexpr auto kAnswerWait = std::chrono::seconds(3);
constexpr int kRetryMilliseconds = 100;
constexpr int kConnectMilliseconds = 500;

// In the user's runtime folder, named after the data folder's real path, so that every spelling of
// one folder meets the same copy.
QString SocketName() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(DataDir, ec);
  const QByteArray path = QByteArray::fromStdString(ec ? DataDir : folder.string());
  const QByteArray digest =
      QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(16);
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  return runtime + QStringLiteral("/tidewell-") + QString::fromLatin1(digest) +
         QStringLiteral(".socket");
}

bool AskRunningCopyToShow() {
  QLocalSocket socket;
  socket.connectToServer(SocketName());
  if (!socket.waitForConnected(kConnectMilliseconds)) return false;
  socket.disconnectFromServer();
  return true;
}

void Raise(QWidget& window) {
  window.raise();
  window.activateWindow();
}

}  // namespace

RunningCopy::RunningCopy(std::unique_ptr<DataFolderLock> lock, QtPlatform& platform)
    : lock_(std::move(lock)), server_(std::make_unique<QLocalServer>()), platform_(platform) {
  const QString name = SocketName();
  // Whoever made a socket of this name held the lock before us and is gone.
  QLocalServer::removeServer(name);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                   [this] { ShowOnRequest(); });
  server_->listen(name);
}

RunningCopy::~RunningCopy() = default;

void RunningCopy::StartUpDone() {
  startingUp_ = false;
  if (shownAfterStartUp_) BringToFront();
}

void RunningCopy::ShowOnRequest() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    socket->disconnectFromServer();
    socket->deleteLater();
    BringToFront();
  }
}

// The site list window, shown as the tray icon shows it. While start-up runs, what it shows
// meanwhile (the first-run options dialog, a question) comes forward, and the window follows.
void RunningCopy::BringToFront() {
  if (startingUp_) {
    shownAfterStartUp_ = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) Raise(*window);
    }
    return;
  }
  if (!platform_.HasSiteList()) return;  // start-up ended before it had a window
  frmSiteList& window = platform_.SiteList();
  window.mnuSiteList_Click();
  Raise(window);
}

std::unique_ptr<RunningCopy> TakeDataFolder(QtPlatform& platform, int& status) {
  try {
    const auto end = std::chrono::steady_clock::now() + kAnswerWait;
    do {
      auto lock = std::make_unique<DataFolderLock>(DataDir);
      if (lock->IsHeld()) return std::make_unique<RunningCopy>(std::move(lock), platform);
      if (AskRunningCopyToShow()) {
        status = 0;
        return nullptr;
      }
      QThread::msleep(kRetryMilliseconds);
    } while (std::chrono::steady_clock::now() < end);
    ShowMessage(DataDir + kDataFolderInUseText, MessageStyle::kStop);
  } catch (...) {
    ShowError();
  }
  status = 1;
  return nullptr;
}

}  // namespace tdw
