#include "storage/store_session.h"

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/app_error.h"
#include "core/globals.h"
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
  std::map<std::string, int64_t> lineFileEnds;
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

// SyncAll, a failure swallowed: see StoreSession::End.
void SyncQuietly(const std::set<std::string>& files, const std::set<std::string>& names) {
  try {
    SyncAll(files, names);
  } catch (const std::exception&) {
  }
}

}  // namespace

StoreSession::StoreSession() { ++Current().depth; }

StoreSession::~StoreSession() {
  if (!ended_ && Close()) SyncQuietly(files_, folders_);
  if (helper_.joinable()) helper_.join();
  Session& session = Current();
  for (const std::string& path : files_) session.unsyncedFiles.erase(path);
  for (const std::string& folder : folders_) session.unsyncedFolders.erase(folder);
}

void StoreSession::End(std::function<void()> onSynced) {
  if (!Close()) {
    synced_ = true;
    return;
  }
  helper_ = std::thread([this, onSynced = std::move(onSynced)] {
    SyncQuietly(files_, folders_);
    synced_ = true;
    if (onSynced) onSynced();
  });
}

bool StoreSession::Close() {
  ended_ = true;
  Session& session = Current();
  if (--session.depth > 0) return false;
  for (const std::unique_ptr<OpenStore>& store : session.stores) CloseQuietly(*store);
  session.stores.clear();
  session.lineFileEnds.clear();
  files_ = session.unsyncedFiles;
  folders_ = session.unsyncedFolders;
  return !files_.empty() || !folders_.empty();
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

std::optional<int64_t> KnownLineFileEnd(const std::string& path) {
  const Session& session = Current();
  const auto found = session.lineFileEnds.find(path);
  if (found == session.lineFileEnds.end()) return std::nullopt;
  return found->second;
}

void NoteLineFileEnd(const std::string& path, int64_t end) {
  if (InStoreSession()) Current().lineFileEnds[path] = end;
}

}  // namespace tdw
