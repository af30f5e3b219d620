#include "app/single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>

#include "core/globals.h"
#include "core/messages.h"
#include "net/web_address.h"
#include "storage/data_folder_lock.h"
#include "ui/frm_site.h"
#include "ui/frm_site_list.h"
#include "ui/qt_platform.h"

namespace tdw {

namespace {

// A running copy takes a moment between taking the lock and listening; a program that holds the
// folder without answering (a tdwtool command) is waited for this long before the user is told.
constexpr auto kAnswerWait = std::chrono::seconds(3);
constexpr int kRetryMilliseconds = 100;
constexpr int kConnectMilliseconds = 500;
// A feed address is short; a peer that sends more is no later start of the program.
constexpr qint64 kLongestRequest = 8192;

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

// The request is the feed address, or nothing to be shown alone; the end of the connection ends
// it.
bool AskRunningCopyToShow(const std::string& feedAddress) {
  QLocalSocket socket;
  socket.connectToServer(SocketName());
  if (!socket.waitForConnected(kConnectMilliseconds)) return false;
  if (!feedAddress.empty()) {
    socket.write(QByteArray::fromStdString(feedAddress));
    socket.waitForBytesWritten(kConnectMilliseconds);
  }
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) {
    socket.waitForDisconnected(kConnectMilliseconds);
  }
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
                   [this] { TakeConnections(); });
  server_->listen(name);
}

RunningCopy::~RunningCopy() = default;

void RunningCopy::StartUpDone(const std::string& feedAddress) {
  startingUp_ = false;
  if (shownAfterStartUp_) BringToFront();
  if (!feedAddress.empty()) addressAfterStartUp_ = feedAddress;
  if (!addressAfterStartUp_.empty()) OpenSiteDialogFor(addressAfterStartUp_);
  addressAfterStartUp_.clear();
}

void RunningCopy::TakeConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, request] {
      request->append(socket->readAll());
      if (request->size() > kLongestRequest) socket->abort();
    });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket, request] {
      request->append(socket->readAll());
      socket->deleteLater();
      ShowOnRequest(request->size() > kLongestRequest ? "" : request->toStdString());
    });
    if (socket->state() != QLocalSocket::ConnectedState) {  // gone before it was taken
      socket->deleteLater();
      ShowOnRequest(socket->readAll().left(kLongestRequest).toStdString());
    }
  }
}

void RunningCopy::ShowOnRequest(const std::string& request) {
  BringToFront();
  // Whoever may reach the socket may only ask for the dialog to be filled, never for a save; and
  // only with a web address.
  if (request.empty() || !ParseWebAddress(request)) return;
  if (startingUp_) {
    addressAfterStartUp_ = request;
  } else {
    OpenSiteDialogFor(request);
  }
}

void RunningCopy::OpenSiteDialogFor(const std::string& address) {
  if (!platform_.HasSiteList()) return;
  Raise(*OpenSiteDialogToAdd(&platform_.SiteList(), address));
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

std::unique_ptr<RunningCopy> TakeDataFolder(QtPlatform& platform, const std::string& feedAddress,
                                            int& status) {
  try {
    const auto end = std::chrono::steady_clock::now() + kAnswerWait;
    do {
      auto lock = std::make_unique<DataFolderLock>(DataDir);
      if (lock->IsHeld()) return std::make_unique<RunningCopy>(std::move(lock), platform);
      if (AskRunningCopyToShow(feedAddress)) {
        status = 0;
        return nullptr;
      }
      QThread::msleep(kRetryMilliseconds);
    } while (std::chrono::steady_clock::now() < end);
    ShowMessage(Tr(kDataFolderInUseText, {DataDir}), MessageStyle::kStop);
  } catch (const std::exception& failure) {
    ShowError(failure);
  }
  status = 1;
  return nullptr;
}

}  // namespace tdw
