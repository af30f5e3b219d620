#include "storage/store_session.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "core/app_error.h"
#include "core/globals.h"
#include "core/platform.h"
#include "storage/open_store.h"
#include "storage/store_file.h"

namespace tdw {
namespace {

// Stores kept open at once: two descriptors each, well inside the process's limit.
constexpr size_t kMaxOpenStores = 16;
// Up to this many files a session's end syncs one by one, a disk flush apiece; more are synced
// with the whole file system at once, which also waits for whatever other programs wrote there.
constexpr size_t kMaxFilesSyncedOneByOne = 32;

struct Session {
  int depth = 0;
  std::list<std::unique_ptr<OpenStore>> stores;  // the most recently used first
  std::set<std::string> unsyncedFiles;
  std::set<std::string> unsyncedFolders;
};

Session& Current() {
  static Session session;
  return session;
}

void CloseQuietly(OpenStore& store) {
  try {
    store.Close(kTextCannotClose);
  } catch (const AppError&) {
    // Only reads were left to the descriptor: every write had been made and checked.
  }
}

// Syncs what the session wrote without syncing, files and then names. A run may have appended to
// a thousand stores: those are synced with their file system in one call.
void SyncAll(const std::set<std::string>& files, const std::set<std::string>& names) {
  if (files.size() > kMaxFilesSyncedOneByOne) {
    std::set<std::string> folders = names;
    for (const std::string& path : files) folders.insert(FolderOf(path));
    for (const std::string& folder : folders) SyncFileSystemOf(folder);
    return;
  }
  for (const std::string& path : files) {
    try {
      StoreFile file(path, OpenMode::kRead);
      file.Sync();
      file.Close();
    } catch (const AppError&) {
      if (StoreFileExists(path)) throw;  // else deleted since it was written
    }
  }
  for (const std::string& folder : names) SyncFolder(folder);
}

// SyncAll on a helper thread, the user-interface thread taking event turns until it is done: a
// sync of the whole file system also waits for what other programs wrote there, which on a busy
// disk takes seconds. The session is closed meanwhile, so what a command does in a turn opens and
// syncs its own stores; the files this sync is for stay noted as unsynced until it returns, so
// that an overwrite made in a turn syncs their appends before it writes its journal, as it does
// in a session. An error escaping a turn ends the turns, not the wait.
void SyncTakingTurns(const Session& session) {
  const std::set<std::string> files = session.unsyncedFiles;
  const std::set<std::string> names = session.unsyncedFolders;
  if (files.empty() && names.empty()) return;
  auto sync = std::async(std::launch::async, [&files, &names] { SyncAll(files, names); });
  try {
    do {
      CurrentPlatform().DoEvents();
    } while (sync.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready);
  } catch (const std::exception&) {
    sync.wait();
  }
  sync.get();
}

}  // namespace

StoreSession::StoreSession() { ++Current().depth; }

StoreSession::~StoreSession() {
  Session& session = Current();
  if (--session.depth > 0) return;
  for (const std::unique_ptr<OpenStore>& store : session.stores) CloseQuietly(*store);
  session.stores.clear();
  try {
    SyncTakingTurns(session);
  } catch (const std::exception&) {
    // A sync that fails here has nothing left to undo: every write was made and read back as
    // made; the disk itself is failing, and the next writes will say so.
  }
  session.unsyncedFiles.clear();
  session.unsyncedFolders.clear();
}

bool InStoreSession() { return Current().depth > 0; }

OpenStore* SessionStore(const std::string& headerName, const std::string& archiveName) {
  Session& session = Current();
  if (session.depth == 0) return nullptr;
  const std::string headerPath = DataDir + headerName;
  const auto found = std::find_if(
      session.stores.begin(), session.stores.end(),
      [&](const std::unique_ptr<OpenStore>& s) { return s->HeaderPath() == headerPath; });
  if (found != session.stores.end()) {
    session.stores.splice(session.stores.begin(), session.stores, found);
    return session.stores.front().get();
  }
  session.stores.push_front(std::make_unique<OpenStore>(headerName, archiveName));
  if (session.stores.size() > kMaxOpenStores) {
    CloseQuietly(*session.stores.back());
    session.stores.pop_back();
  }
  return session.stores.front().get();
}

namespace {

std::list<std::unique_ptr<OpenStore>>::iterator Holding(Session& session, const std::string& path) {
  return std::find_if(session.stores.begin(), session.stores.end(),
                      [&](const std::unique_ptr<OpenStore>& s) {
                        return s->HeaderPath() == path || s->ArchivePath() == path;
                      });
}

}  // namespace

OpenStore* SessionStoreHolding(const std::string& path) {
  Session& session = Current();
  const auto found = Holding(session, path);
  return found == session.stores.end() ? nullptr : found->get();
}

void ForgetSessionFile(const std::string& path) {
  Session& session = Current();
  const auto found = Holding(session, path);
  if (found == session.stores.end()) return;
  CloseQuietly(**found);
  session.stores.erase(found);
}

void NoteUnsynced(const std::string& path) {
  if (InStoreSession()) Current().unsyncedFiles.insert(path);
}

bool IsUnsynced(const std::string& path) { return Current().unsyncedFiles.count(path) != 0; }

void NoteSynced(const std::string& path) { Current().unsyncedFiles.erase(path); }

void NoteFolderUnsynced(const std::string& folder) {
  if (InStoreSession()) Current().unsyncedFolders.insert(folder);
}

}  // namespace tdw
