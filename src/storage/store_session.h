// A store session: while one lives, every record store the program touches stays open, with its
// header and the blocks already read in memory, so that a run that reads and writes the same
// stores record after record opens and reads each file once. Appends are synced once, when the
// outermost session ends, instead of at every operation; writes that overwrite bytes are synced
// as they happen, whatever the session (docs/store-format.md). The end returns once that sync is
// done; it runs on a helper thread while the user-interface thread takes event turns
// (Platform::DoEvents), in which the session is already closed. Sessions nest: an inner one
// joins the outer. User-interface thread only.
#pragma once

#include <string>

namespace tdw {

class OpenStore;

class StoreSession {
 public:
  StoreSession();
  ~StoreSession();
  StoreSession(const StoreSession&) = delete;
  StoreSession& operator=(const StoreSession&) = delete;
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

}  // namespace tdw
