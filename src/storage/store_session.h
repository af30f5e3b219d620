// A store session: while one lives, every record store the program touches stays open, with its
// header and the blocks already read in memory, so that a run that reads and writes the same
// stores record after record opens and reads each file once. Appends are synced once, when the
// outermost session ends, instead of at every operation; writes that overwrite bytes are synced
// as they happen, whatever the session (docs/store-format.md). Sessions nest: an inner one joins
// the outer. User-interface thread only.
//
// A session ends when it goes, and syncs there; or it is ended earlier (End) and syncs on a
// helper thread of its own while its owner goes on: from End on the session is closed, so what is
// done meanwhile opens and syncs its own stores, and the files the helper syncs stay noted as
// unsynced until the session object goes, so that an overwrite made meanwhile syncs their appends
// before it writes its journal, as it does within a session.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace tdw {

class OpenStore;

class StoreSession {
 public:
  StoreSession();
  // Ends the session unless End did, syncing here; else waits for End's sync. Either way, the
  // files synced are no longer noted as unsynced.
  ~StoreSession();
  StoreSession(const StoreSession&) = delete;
  StoreSession& operator=(const StoreSession&) = delete;

  // Ends the session now: its stores close, and an outermost session's appends are synced on a
  // helper thread, which calls `onSynced` once done. Nothing to sync (an inner session, or nothing
  // appended): Synced() is true at once, and `onSynced` is not called. A sync that fails has
  // nothing left to undo (every write was made and read back as made): the disk itself is failing,
  // and the next writes say so. Call it once.
  void End(std::function<void()> onSynced);
  // True once what the end had to sync is synced.
  bool Synced() const { return synced_; }

 private:
  // Closes the session's stores; true when this was the outermost session and it has something
  // to sync (then in files_ and folders_).
  bool Close();

  bool ended_ = false;
  std::atomic<bool> synced_{false};
  std::set<std::string> files_;
  std::set<std::string> folders_;
  std::thread helper_;
};

// Whether a session is open now.
bool InStoreSession();

// The open session's store of these bare names, opened when it is not open yet; nullptr when no
// session is open.
OpenStore* SessionStore(const std::string& headerName, const std::string& archiveName);

// The open session's store that holds the file at `path` (a full path), header or archive;
// nullptr when none does.
OpenStore* SessionStoreHolding(const std::string& path);

// Closes the session's store that holds the file at `path` (a full path), so that nothing reads
// a file that has been replaced, renamed or removed through an old descriptor.
void ForgetSessionFile(const std::string& path);

// Bookkeeping of the writes a session has not synced yet (full paths).
void NoteUnsynced(const std::string& path);
bool IsUnsynced(const std::string& path);
void NoteSynced(const std::string& path);
// A name was created or removed in the folder; its sync waits for the session's end.
void NoteFolderUnsynced(const std::string& folder);

// Where the session's last write left the end of a line file (storage/line_file.h), so that the
// next append need not read the file again; nothing outside a session or before such a write.
std::optional<int64_t> KnownLineFileEnd(const std::string& path);
void NoteLineFileEnd(const std::string& path, int64_t end);

}  // namespace tdw
