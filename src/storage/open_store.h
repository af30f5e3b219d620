// One record store's two files, open for one operation or for a whole StoreSession: the header
// file's bytes are kept in memory, and so are the archive's size and the blocks already read. Every
// change goes through Commit, which leaves the store whole after a crash at any point of it (the
// order of writes and the journal are described in docs/store-format.md). Internal to the storage
// layer; the files must not be changed by anything else while the object lives (the data folder's
// lock keeps other writers out). User-interface thread only.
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
  void Forget();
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

}  // namespace tdw
