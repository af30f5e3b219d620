// One record store's two files, open for one operation or for a whole StoreSession: the header
// file's bytes are kept in memory, and so are the archive's size and the blocks already read. Every
// change goes through Commit. Internal to the storage layer; the files must not be changed by
// anything else while the object lives (the data folder's lock keeps other writers out).
// User-interface thread only.
//
// Crash safety. After a crash at any point of a writing operation (WriteRecord, DeleteRecord and
// the entry and block writes of record_store.cpp), the program killed, the power cut or the disk
// full, the store holds either all of the operation's changes or none of them. The layout of the
// journal and the argument are in docs/store-format.md 1.7; these invariants carry it, each with
// the function that keeps it:
//
// (1) An operation plans all its writes from the store's bytes before it makes one, and writes
//     only the bytes that differ from what the files hold (Commit). One that changes nothing
//     touches no file.
// (2) An operation that only appends writes its blocks at the end of the archive before the entry
//     that points at them at the end of the index, and that entry last (RecordWrites plans it,
//     Apply keeps the order): until the entry is there, the index shows the store as it was.
// (3) When an append syncs at once, the archive is synced before the header write that follows
//     archive writes (Apply), and the header after it (CommitAppends): an entry never reaches the
//     disk before its blocks.
// (4) An append that fails cuts both files back to their sizes before it (CommitAppends). What a
//     cut that fails, or a crash, leaves is a partial tail or unreferenced blocks: see (10).
// (5) Before the first byte of an operation that overwrites bytes changes, its journal (both
//     files' sizes and the old bytes of every region it overwrites) is written and synced, and its
//     name synced in the folder (WriteJournal).
// (6) Appends a session has left unsynced in the store are synced before that journal is written
//     (CommitWithJournal): the sizes it names are sizes the disk holds.
// (7) All writes of an overwriting operation are synced before its journal is deleted
//     (CommitWithJournal, then RemoveJournal).
// (8) A journal found beside the store is rolled back before any write is planned from the
//     store's bytes: by every writing operation (PrepareToWrite) and by every start (RepairStore,
//     through CutTornTail). Rolling back writes the old regions back, cuts both files to the sizes
//     named, syncs them, and only then deletes the journal (RollBack). A journal that is not whole
//     was never followed by a write to the store and is only deleted. An operation that only reads
//     never rolls back: the journal may be that of an operation running in another copy now.
// (9) An overwriting operation that fails is rolled back at once (CommitWithJournal); when that
//     fails as well, the store is marked, and whatever touches it next in this process rolls it
//     back first (HeaderBytes, PrepareToWrite), or RollBackMarkedStores (store_repair.h) once
//     the operation is over.
// (10) Every start cuts what an append cut off by a power loss can leave: a partial entry at the
//     end of the header, a partial block at the end of the archive, and every trailing entry whose
//     chain runs past the end of the archive (CutTornTail, CutTo). Other damage is left to the
//     readers' checks.
// (11) Appends made in a StoreSession are synced when the outermost session ends: as it goes
//     (~StoreSession), or on its helper thread from StoreSession::End, when the run that owns it
//     waits in the event loop until Synced; it does not go before they are. Until then they
//     count as unsynced for (6).
// (12) A failure once a change is complete (closing files whose writes are synced, syncing the
//     folder once the journal is gone) is not the operation's failure (RemoveJournal through
//     SyncFolderAfterChange; record_store.cpp's DoneQuietly): an operation that fails has left
//     the store as it was.
// (13) A whole new store file, and a copy of one, is written under a temporary name, synced and
//     only then renamed to its own (CreateStoreFile in record_store.cpp, CopyStoreFile in
//     store_file.cpp); creating one deletes any journal of the store it replaces first
//     (CreateStoreFile), so no rollback lands on the new file.
// (14) A store whose files have two names (a run's rename, client/site_rename.h) is opened through
//     one of them at a time: going on under the other closes the session's store of the first,
//     and what the session left unsynced in the files stays noted under the name it goes on with
//     (SwitchStoreFileName in record_store.cpp), so that (6) and (11) hold whichever name the
//     next write uses. Both names are the same files, so a journal beside either rolls back what
//     both name. The argument for renames by second names is in docs/store-format.md 2.3.
//
// The states of a store during one operation, the function that leads into each, and what a start
// after a crash in that state gives back:
//
//   state                                 entered by                   after a crash
//   as it was, no journal                 -                            as it was
//   blocks appended, entry not yet        Apply (CommitAppends)        as it was (10)
//   entry appended, not yet synced        Apply (CommitAppends)        as it was or changed (10)
//   appended and synced                   SyncFiles, the session's end changed
//   journal written and synced            WriteJournal                 as it was (8)
//   regions being overwritten             Apply (CommitWithJournal)    as it was (8)
//   overwritten and synced, journal kept  SyncFiles                    as it was (8)
//   journal deleted                       RemoveJournal                changed
//   rolled back after a failure           RollBack                     as it was
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage/record_store.h"
#include "storage/store_file.h"
#include "storage/store_journal.h"

namespace tdw {

// Bytes one operation writes at an offset of one of the store's files.
struct StoreWrite {
  StoreFileKind file = StoreFileKind::kHeader;
  int64_t offset = 0;
  std::string bytes;
};

// When a change that only appends reaches the disk: before Commit returns, or when the session
// ends (changes that overwrite bytes are always synced before Commit returns).
enum class SyncTiming { kNow, kAtSessionEnd };

class OpenStore {
 public:
  // Bare names inside DataDir as it is now.
  OpenStore(std::string headerName, std::string archiveName);
  ~OpenStore();
  OpenStore(const OpenStore&) = delete;
  OpenStore& operator=(const OpenStore&) = delete;

  const std::string& HeaderName() const { return headerName_; }
  const std::string& HeaderPath() const { return headerPath_; }
  const std::string& ArchivePath() const { return archivePath_; }

  int64_t HeaderSize();
  int64_t ArchiveSize();
  // Entry n; the header file must reach at least to its first byte.
  IndexEntry Entry(int32_t n);
  // The block at a position inside the archive.
  ArchiveBlock Block(int32_t position);

  // The text record n was last read as, decoded; nullptr when it has not been read since the
  // store last changed.
  const std::string* ReadText(int32_t n) const;
  void KeepReadText(int32_t n, std::string text);

  // Called by every operation that will write, before it reads what it plans from: an operation
  // the store's journal shows as interrupted is rolled back first.
  void PrepareToWrite();
  // Writes one operation's changes in their order, leaving out bytes the files already hold.
  // After a crash at any point the store holds either all of the changes or none: changes that
  // only append write the archive before the header, whose entry is the last thing written;
  // changes that overwrite bytes are journaled first. A failure takes back what was written and
  // raises.
  void Commit(std::vector<StoreWrite> writes, SyncTiming timing);
  // Takes `writes` as made in what the object holds in memory, without touching a file, so that
  // the plan of the next part of one operation reads them; Forget gives back what the files hold.
  void Stage(const std::vector<StoreWrite>& writes);
  // Drops what was loaded or staged: the next look reads the files.
  void Forget();
  // What an append cut off by a power loss can leave: a partial entry or block at the end of a
  // file is cut, and so is every trailing entry whose chain leads past the end of the archive.
  void CutTornTail();

  // Closes both files, each close a step of its own; `headerCloseText` follows the header's path
  // when its close fails. Writes a session left unsynced stay the session's to sync.
  void Close(UiText headerCloseText);

 private:
  StoreFile& File(StoreFileKind kind, bool writable);
  const std::string& HeaderBytes();
  std::string CurrentBytes(StoreFileKind kind, int64_t offset, size_t size);
  void Apply(const std::vector<StoreWrite>& writes, bool syncArchiveBeforeHeader);
  void CommitAppends(const std::vector<StoreWrite>& writes, SyncTiming timing);
  void CommitWithJournal(const std::vector<StoreWrite>& writes, SyncTiming timing);
  StoreJournal JournalOf(const std::vector<StoreWrite>& writes);
  void WriteJournal(const StoreJournal& journal);
  void RollBack(const StoreJournal& journal);
  void CutFile(StoreFileKind kind, int64_t size);
  // Both files cut back to these sizes (a file no longer than its size is left alone), synced.
  void CutTo(int64_t headerSize, int64_t archiveSize);
  void SyncFiles(bool header, bool archive);
  void RemoveJournal(SyncTiming timing);
  bool ChainRunsPastEnd(int32_t first, int64_t archiveSize);

  std::string headerName_;
  std::string archiveName_;
  std::string headerPath_;
  std::string archivePath_;
  std::string journalPath_;
  std::string folder_;
  std::optional<StoreFile> header_;
  std::optional<StoreFile> archive_;
  bool headerWritable_ = false;
  bool archiveWritable_ = false;
  std::optional<std::string> headerBytes_;
  std::optional<int64_t> archiveSize_;
  std::map<int32_t, ArchiveBlock> blocks_;
  std::map<int32_t, std::string> texts_;
  bool journalChecked_ = false;
  bool writing_ = false;  // opens both files for writing from the start
};

// The stores (9) marked in this process and not yet rolled back, header path to archive path.
std::map<std::string, std::string> StoresMarkedForRollBack();

}  // namespace tdw
