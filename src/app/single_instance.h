// One copy of the client per data folder. The copy that takes the data folder's lock
// (storage/data_folder_lock.h) is the running copy: it holds the lock for its life and listens on
// a local socket named after the folder. A later start on the same folder connects to it, which
// brings the running copy's site list window to the front, tray or not, and ends; a later start
// given a feed link hands its address over the socket, and the running copy opens the site dialog
// to add it.
// User-interface thread; DataDir set and made, QApplication and the platform alive.
#pragma once

#include <memory>
#include <string>

class QLocalServer;

namespace tdw {

class DataFolderLock;
class QtPlatform;

class RunningCopy {
 public:
  RunningCopy(std::unique_ptr<DataFolderLock> lock, QtPlatform& platform);
  ~RunningCopy();
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;

  // Start-up has run: a later start that came while it ran (before the site list window existed)
  // gets the window now, even when the program starts in the tray, and the feed address given to
  // this start or handed over meanwhile gets the site dialog.
  void StartUpDone(const std::string& feedAddress);

 private:
  void TakeConnections();
  // A later start has said all it had to say: `request` is empty or a feed link's address.
  void ShowOnRequest(const std::string& request);
  void BringToFront();
  void OpenSiteDialogFor(const std::string& address);

  std::unique_ptr<DataFolderLock> lock_;
  std::unique_ptr<QLocalServer> server_;
  QtPlatform& platform_;
  bool startingUp_ = true;
  bool shownAfterStartUp_ = false;
  std::string addressAfterStartUp_;  // handed over while start-up ran
};

// Makes this process the running copy of DataDir. When another process holds the folder, asks
// the running copy there to show itself (and to add `feedAddress`, when not empty) and returns
// none, with `status` the exit status for this start: 0 when the running copy was reached; 1 when
// the folder stayed held by a program that does not answer (a tdwtool command that writes), or its
// lock file cannot be opened, after the message.
std::unique_ptr<RunningCopy> TakeDataFolder(QtPlatform& platform, const std::string& feedAddress,
                                            int& status);

}  // namespace tdw
