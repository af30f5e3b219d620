/*
 * Keeps a store's header bytes, archive size, blocks and record texts in memory, and changes its
 * two files so that a broken-off change can be taken back. A writer calls PrepareToWrite, plans
 * from what the object shows and hands its writes to Commit, which drops those that change nothing
 * and takes either the append path or the journal path. Both write through Apply; afterwards Stage
 * brings memory into line with the files, while a failure empties it with Forget. A rollback that
 * fails leaves a mark in a map shared by the whole process, and the next look at the header or the
 * next write tries it again.
 */
#include "storage/open_store.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/app_error.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/paths.h"
#include "storage/store_session.h"

namespace tdw {
namespace {

// Blocks and record texts kept per store; a history read from end to end does not stay in memory.
constexpr size_t kMaxCachedBlocks = 1024;
constexpr size_t kMaxCachedTexts = 256;

// Stores whose rollback failed in this process, header path to archive path: whatever touches
// them next rolls them back first (or RollBackMarkedStores).
std::map<std::string, std::string>& StoresToRepair() {
  // One map for all OpenStore objects: a mark outlives the object that set it, and another object
  // opened on the same header path finds it.
  static std::map<std::string, std::string> paths;
  return paths;
}

// Rounds down to the store header plus whole units: with a unit of 10, header + 25 becomes header
// + 20. A size too short for the store header comes back as it is.
int64_t WholeSize(int64_t size, int64_t unit) {
  if (size < kStoreHeaderSize) return size;
  return kStoreHeaderSize + (size - kStoreHeaderSize) / unit * unit;
}

bool Writes(const std::vector<StoreWrite>& writes, StoreFileKind kind) {
  return std::any_of(writes.begin(), writes.end(),
                     [kind](const StoreWrite& w) { return w.file == kind; });
}

// Only a write that starts at or past the end is an append. With a size of 100, one at 100 is; 20
// bytes at 90 are not, since they overwrite the last 10.
bool IsAppend(const StoreWrite& write, int64_t headerSize, int64_t archiveSize) {
  return write.offset >= (write.file == StoreFileKind::kHeader ? headerSize : archiveSize);
}

}  // namespace

// The paths are built from the members, as the parameters have been moved from by then; this
// relies on the names being declared before the paths. DataDir is read here only, so a later
// change of it does not move this store.
OpenStore::OpenStore(std::string headerName, std::string archiveName)
    : headerName_(std::move(headerName)),
      archiveName_(std::move(archiveName)),
      headerPath_(DataDir + headerName_),
      archivePath_(DataDir + archiveName_),
      journalPath_(DataDir + JournalNameFor(headerName_)),
      folder_(DataDir) {}

OpenStore::~OpenStore() = default;

// Opens a file at its first use and keeps it open. A file open for reading is opened anew when
// writing is asked for; once writing_ is set, every opening is for writing, which saves that
// second opening.
StoreFile& OpenStore::File(StoreFileKind kind, bool writable) {
  const bool header = kind == StoreFileKind::kHeader;
  std::optional<StoreFile>& file = header ? header_ : archive_;
  bool& isWritable = header ? headerWritable_ : archiveWritable_;
  const std::string& path = header ? headerPath_ : archivePath_;
  writable = writable || writing_;
  if (file && (isWritable || !writable)) return *file;
  if (!StoreFileExists(path)) RaiseError(kErrFileNotFound, Tr(kTextNotFound, {path}));
  InStep(Tr(kTextCannotOpen, {path}), [&] {
    // The old handle goes before the new one is made. If opening raises, the member stays empty
    // and the next call tries again.
    file.reset();
    file.emplace(path, writable ? OpenMode::kReadWrite : OpenMode::kRead);
  });
  isWritable = writable;
  return *file;
}

// Loads the whole header once; the reference holds until Forget or a Stage that changes the bytes.
// The rollback that PrepareToWrite may run works on the files without calling this method, so the
// two cannot call each other in a circle.
const std::string& OpenStore::HeaderBytes() {
  if (!headerBytes_) {
    // A failed rollback forgot what was loaded: this is where the store is next looked at.
    if (StoresToRepair().count(headerPath_) != 0) PrepareToWrite();
    StoreFile& file = File(StoreFileKind::kHeader, false);
    const int64_t size = InStep(Tr(kTextNotFound, {headerPath_}), [&] { return file.Size(); });
    headerBytes_ = InStep(Tr(kTextAccessError, {headerPath_}),
                          [&] { return file.Read(0, static_cast<size_t>(size)); });
  }
  return *headerBytes_;
}

int64_t OpenStore::HeaderSize() { return static_cast<int64_t>(HeaderBytes().size()); }

// After Stage this is the planned size, which may lie beyond what the file holds; Forget brings
// back the file's own.
int64_t OpenStore::ArchiveSize() {
  if (!archiveSize_) {
    StoreFile& file = File(StoreFileKind::kArchive, false);
    archiveSize_ = InStep(Tr(kTextNotFound, {archivePath_}), [&] { return file.Size(); });
  }
  return *archiveSize_;
}

IndexEntry OpenStore::Entry(int32_t n) {
  const std::string& bytes = HeaderBytes();
  const auto offset = static_cast<size_t>(kStoreHeaderSize + kIndexEntrySize * int64_t{n});
  // An entry cut short at the end of the header fails here instead of being read from too few
  // bytes.
  if (offset + kIndexEntrySize > bytes.size()) {
    RaiseError(kErrDeviceIo, Tr(kTextAccessError, {headerPath_}));
  }
  return IndexEntryFromBytes(bytes.substr(offset, kIndexEntrySize));
}

// Positions count bytes from 1, so the block at position p starts at file offset p - 1. That
// leaves 0 free to mean the end of a chain.
ArchiveBlock OpenStore::Block(int32_t position) {
  if (const auto cached = blocks_.find(position); cached != blocks_.end()) return cached->second;
  StoreFile& file = File(StoreFileKind::kArchive, false);
  return InStep(Tr(kTextAccessError, {archivePath_}), [&] {
    const ArchiveBlock block =
        ArchiveBlockFromBytes(file.Read(int64_t{position} - 1, static_cast<size_t>(kBlockSize)));
    if (blocks_.size() >= kMaxCachedBlocks) blocks_.clear();
    blocks_.emplace(position, block);
    return block;
  });
}

// The pointer leads into the cache: it must not be used after a KeepReadText, which may empty the
// cache, nor after a Stage, a Forget or a Commit that writes.
const std::string* OpenStore::ReadText(int32_t n) const {
  const auto cached = texts_.find(n);
  return cached == texts_.end() ? nullptr : &cached->second;
}

void OpenStore::KeepReadText(int32_t n, std::string text) {
  if (texts_.size() >= kMaxCachedTexts) texts_.clear();
  texts_.insert_or_assign(n, std::move(text));
}

// Gives only the bytes that exist: with a header of 100 bytes, 20 asked for at 90 give 10, and at
// 100 give "". Commit and JournalOf both rely on the short answer.
std::string OpenStore::CurrentBytes(StoreFileKind kind, int64_t offset, size_t size) {
  if (kind == StoreFileKind::kHeader) {
    const std::string& bytes = HeaderBytes();
    if (offset >= static_cast<int64_t>(bytes.size())) return "";
    return bytes.substr(static_cast<size_t>(offset), size);
  }
  const int64_t end = std::min(ArchiveSize(), offset + static_cast<int64_t>(size));
  if (offset >= end) return "";
  // A whole block on a block boundary goes through Block, so comparing it or saving it for the
  // journal can use the cache.
  if (size == static_cast<size_t>(kBlockSize) && (offset - kStoreHeaderSize) % kBlockSize == 0 &&
      end - offset == kBlockSize) {
    return ArchiveBlockBytes(Block(static_cast<int32_t>(offset + 1)));
  }
  StoreFile& file = File(StoreFileKind::kArchive, false);
  return InStep(Tr(kTextAccessError, {archivePath_}),
                [&] { return file.Read(offset, static_cast<size_t>(end - offset)); });
}

void OpenStore::PrepareToWrite() {
  // Set before anything is opened, so that the files are opened for writing at once.
  writing_ = true;
  // The journal is looked for once per object; after that only a mark in StoresToRepair makes it
  // worth looking again.
  if (journalChecked_ && StoresToRepair().count(headerPath_) == 0) return;
  journalChecked_ = true;
  if (!StoreFileExists(journalPath_)) {
    StoresToRepair().erase(headerPath_);
    return;
  }
  std::optional<StoreJournal> journal;
  {
    // The journal is read and closed within this block, because both branches below end by
    // deleting the file.
    StoreFile file = InStep(Tr(kTextCannotOpen, {journalPath_}),
                            [&] { return StoreFile(journalPath_, OpenMode::kRead); });
    journal = InStep(Tr(kTextAccessError, {journalPath_}), [&] {
      return JournalFromBytes(file.Read(0, static_cast<size_t>(file.Size())));
    });
    InStep(Tr(kTextCannotClose, {journalPath_}), [&] { file.Close(); });
  }
  if (journal && journal->headerName == headerName_ && journal->archiveName == archiveName_) {
    RollBack(*journal);
  } else {
    // A journal cut short was never followed by a write to the store: nothing to take back.
    RemoveJournal(SyncTiming::kNow);
  }
  // Reached only when the rollback or the deletion has not raised; otherwise an existing mark
  // stays for the next try.
  StoresToRepair().erase(headerPath_);
}

void OpenStore::Commit(std::vector<StoreWrite> writes, SyncTiming timing) {
  // A write past the end is kept, as CurrentBytes gives fewer bytes than it has. Whatever was
  // staged must be dropped with Forget before it is committed: compared with itself it would seem
  // to be in the files already and be left out.
  std::erase_if(writes, [this](const StoreWrite& write) {
    return CurrentBytes(write.file, write.offset, write.bytes.size()) == write.bytes;
  });
  if (writes.empty()) return;
  texts_.clear();
  const int64_t headerSize = HeaderSize();
  // The archive is not opened for a change of the header alone. The 0 is never compared with
  // anything then, since IsAppend uses this size for archive writes only.
  const int64_t archiveSize = Writes(writes, StoreFileKind::kArchive) ? ArchiveSize() : 0;
  // One overwriting write is enough to send the whole operation, its appends included, through the
  // journal.
  const bool appendsOnly = std::all_of(writes.begin(), writes.end(), [&](const StoreWrite& w) {
    return IsAppend(w, headerSize, archiveSize);
  });
  if (appendsOnly) {
    CommitAppends(writes, timing);
  } else {
    CommitWithJournal(writes, timing);
  }
  // Both paths raise on failure, so memory takes on the writes only once the files hold them.
  Stage(writes);
}

void OpenStore::Stage(const std::vector<StoreWrite>& writes) {
  texts_.clear();
  for (const StoreWrite& write : writes) {
    if (write.file == StoreFileKind::kHeader) {
      // Called for its loading alone: headerBytes_ must hold a value before the next line uses it.
      HeaderBytes();
      std::string& bytes = *headerBytes_;
      const auto end = static_cast<size_t>(write.offset) + write.bytes.size();
      // A write beyond the end makes the string grow first; replace would raise for an offset past
      // its end.
      if (bytes.size() < end) bytes.resize(end, '\0');
      bytes.replace(static_cast<size_t>(write.offset), write.bytes.size(), write.bytes);
    } else {
      // The larger of the two, because a write inside the archive must not make it look shorter.
      archiveSize_ =
          std::max(ArchiveSize(), write.offset + static_cast<int64_t>(write.bytes.size()));
      // One write may hold several blocks: written at offset 100, its first has position 101 and
      // its second 101 + kBlockSize.
      for (size_t at = 0; at + kBlockSize <= write.bytes.size(); at += kBlockSize) {
        const auto position = static_cast<int32_t>(write.offset + static_cast<int64_t>(at) + 1);
        blocks_.insert_or_assign(position,
                                 ArchiveBlockFromBytes(write.bytes.substr(at, kBlockSize)));
      }
    }
  }
}

void OpenStore::Apply(const std::vector<StoreWrite>& writes, bool syncArchiveBeforeHeader) {
  bool archiveWritten = false;
  for (size_t i = 0; i < writes.size();) {
    // Writes that continue one another in the same file go out as one.
    const StoreWrite& first = writes[i];
    std::string bytes = first.bytes;
    size_t next = i + 1;
    // Writes of 10 bytes at 0 and 5 bytes at 10 go out as 15 bytes at 0; one at 20 starts anew.
    // Only neighbours in the list are joined, so the planned order stays.
    while (next < writes.size() && writes[next].file == first.file &&
           writes[next].offset == first.offset + static_cast<int64_t>(bytes.size())) {
      bytes += writes[next++].bytes;
    }
    const bool header = first.file == StoreFileKind::kHeader;
    // Entries must not reach the disk ahead of their blocks. Clearing the flag saves a second sync
    // when more header writes follow with no archive write between.
    if (header && archiveWritten && syncArchiveBeforeHeader) {
      SyncFiles(false, true);
      archiveWritten = false;
    }
    StoreFile& file = File(first.file, true);
    InStep(Tr(kTextAccessError, {header ? headerPath_ : archivePath_}),
           [&] { file.Write(first.offset, bytes); });
    archiveWritten = archiveWritten || !header;
    i = next;
  }
}

void OpenStore::CommitAppends(const std::vector<StoreWrite>& writes, SyncTiming timing) {
  const int64_t headerSize = HeaderSize();
  // Copied now because Forget clears the member before the cut needs it. Commit has loaded it
  // whenever there is an archive write; for the header alone it may be empty.
  const std::optional<int64_t> archiveSize = archiveSize_;
  const bool header = Writes(writes, StoreFileKind::kHeader);
  const bool archive = Writes(writes, StoreFileKind::kArchive);
  OnFailure(
      [&] {
        Apply(writes, timing == SyncTiming::kNow);
        if (timing == SyncTiming::kNow) SyncFiles(header, false);
      },
      [&] {
        // What was loaded goes first, whatever the cuts do. The files get back the sizes they
        // had; a cut that fails leaves a partial tail, which the next start cuts (CutTornTail).
        Forget();
        // The header is cut first: were the archive cut first and the header's cut to fail, an
        // entry would be left pointing at blocks that are gone.
        if (header) CutFile(StoreFileKind::kHeader, headerSize);
        if (archive && archiveSize) CutFile(StoreFileKind::kArchive, *archiveSize);
      });
  if (timing == SyncTiming::kAtSessionEnd) {
    // CommitWithJournal asks for these notes before it writes a journal, and SyncFiles clears
    // them.
    if (header) NoteUnsynced(headerPath_);
    if (archive) NoteUnsynced(archivePath_);
  }
}

void OpenStore::CommitWithJournal(const std::vector<StoreWrite>& writes, SyncTiming timing) {
  // The journal describes the store as the files hold it; appends still unsynced must reach the
  // disk first, or a power loss could leave the journal pointing at sizes that never got there.
  SyncFiles(IsUnsynced(headerPath_), IsUnsynced(archivePath_));
  // Must come before Apply, which overwrites the very bytes the journal is to keep.
  const StoreJournal journal = JournalOf(writes);
  WriteJournal(journal);
  OnFailure(
      [&] {
        // The order in which the two files reach the disk does not matter here, as the journal can
        // take back either.
        Apply(writes, false);
        SyncFiles(Writes(writes, StoreFileKind::kHeader), Writes(writes, StoreFileKind::kArchive));
        // The store's files are synced by now whatever the timing; it only decides when the folder
        // is.
        RemoveJournal(timing);
      },
      [&] {
        // Marked until the rollback is done: should it fail, whatever touches the store next
        // rolls it back first. RollBack forgets what was loaded before it writes.
        StoresToRepair().emplace(headerPath_, archivePath_);
        RollBack(journal);
        StoresToRepair().erase(headerPath_);
      });
}

StoreJournal OpenStore::JournalOf(const std::vector<StoreWrite>& writes) {
  // An archive size of -1 says that the operation does not touch the archive; RollBack then
  // neither cuts nor syncs it.
  StoreJournal journal{headerName_, archiveName_, HeaderSize(), -1, {}};
  for (const StoreWrite& write : writes) {
    if (write.file == StoreFileKind::kArchive) journal.archiveSize = ArchiveSize();
    std::string old = CurrentBytes(write.file, write.offset, write.bytes.size());
    // Where a write runs past the end, only the overwritten part is saved. For 20 bytes at 90 in a
    // header of 100, the region holds 10 bytes, and the cut to 100 removes the rest.
    if (!old.empty()) journal.regions.push_back({write.file, write.offset, std::move(old)});
  }
  return journal;
}

void OpenStore::WriteJournal(const StoreJournal& journal) {
  OnFailure(
      [&] {
        StoreFile file = InStep(Tr(kTextCannotOpen, {journalPath_}),
                                [&] { return StoreFile(journalPath_, OpenMode::kCreate); });
        InStep(Tr(kTextAccessError, {journalPath_}), [&] {
          file.Write(0, JournalBytes(journal));
          file.Sync();
        });
        InStep(Tr(kTextCannotClose, {journalPath_}), [&] { file.Close(); });
        // The journal's bytes are synced above; this makes its name last as well, without which a
        // start after a power loss might not find it.
        InStep(Tr(kTextAccessError, {FolderName(folder_)}), [&] { SyncFolder(folder_); });
      },
      [&] {
        // Nothing of the store has changed yet; a journal cut short would only be discarded. One
        // that cannot be deleted is rolled back, which changes nothing, once it can be.
        StoresToRepair().emplace(headerPath_, archivePath_);
        if (StoreFileExists(journalPath_)) DeleteStoreFile(journalPath_);
        StoresToRepair().erase(headerPath_);
      });
}

// Can be run again from the beginning after it breaks off: it writes fixed bytes, cuts to fixed
// sizes and deletes the journal last.
void OpenStore::RollBack(const StoreJournal& journal) {
  Forget();
  std::vector<StoreWrite> restore;
  for (const JournalRegion& region : journal.regions) {
    restore.push_back({region.file, region.offset, region.bytes});
  }
  Apply(restore, false);
  // Cutting takes off what the operation added past the old ends, which no region covers.
  CutFile(StoreFileKind::kHeader, journal.headerSize);
  if (journal.archiveSize >= 0) CutFile(StoreFileKind::kArchive, journal.archiveSize);
  SyncFiles(true, journal.archiveSize >= 0);
  RemoveJournal(SyncTiming::kNow);
  Forget();
}

// Goes by the file's real size and leaves headerBytes_ and archiveSize_ alone, so the callers must
// call Forget themselves.
void OpenStore::CutFile(StoreFileKind kind, int64_t size) {
  StoreFile& file = File(kind, true);
  InStep(Tr(kTextAccessError, {kind == StoreFileKind::kHeader ? headerPath_ : archivePath_}), [&] {
    // A file shorter than the size it is cut to keeps its size: cutting never adds bytes.
    if (file.Size() > size) file.Truncate(size);
  });
}

void OpenStore::SyncFiles(bool header, bool archive) {
  // The archive comes first, so that entries are not forced to the disk before the blocks they
  // point at.
  for (const StoreFileKind kind : {StoreFileKind::kArchive, StoreFileKind::kHeader}) {
    const bool isHeader = kind == StoreFileKind::kHeader;
    if (!(isHeader ? header : archive)) continue;
    const std::string& path = isHeader ? headerPath_ : archivePath_;
    StoreFile& file = File(kind, false);
    InStep(Tr(kTextAccessError, {path}), [&] {
      file.Sync();
      // Noted only after Sync has returned: when it raises, the path still counts as unsynced.
      NoteSynced(path);
    });
  }
}

void OpenStore::RemoveJournal(SyncTiming timing) {
  InStep(Tr(kTextCannotDelete, {journalPath_}), [&] { DeleteStoreFile(journalPath_); });
  // Until the folder is synced, a power loss may bring the journal back; rolling it back then
  // gives the store as it was before the change.
  if (timing == SyncTiming::kAtSessionEnd) {
    NoteFolderUnsynced(folder_);
  } else {
    SyncFolderAfterChange(folder_);
  }
}

// The open files, writing_ and journalChecked_ stay as they are; only what was read from the files
// goes.
void OpenStore::Forget() {
  headerBytes_.reset();
  archiveSize_.reset();
  blocks_.clear();
  texts_.clear();
}

// True only when the chain reaches a position on a block boundary whose block does not fit in the
// archive. With two blocks in the archive, a chain that goes on to a third gives true; one that
// ends with 0 inside gives false, and so does an empty chain, where `first` is 0. `visited` ends a
// chain that leads back into itself.
bool OpenStore::ChainRunsPastEnd(int32_t first, int64_t archiveSize) {
  std::set<int32_t> visited;
  for (int32_t p = first; p != 0;) {
    const int64_t offset = int64_t{p} - 1;
    if (offset + kBlockSize > archiveSize) {
      return offset >= kStoreHeaderSize && (offset - kStoreHeaderSize) % kBlockSize == 0;
    }
    // Any other fault of a chain is damage of another kind, not a cut-off append.
    if (offset < kStoreHeaderSize || (offset - kStoreHeaderSize) % kBlockSize != 0 ||
        !visited.insert(p).second) {
      return false;
    }
    p = Block(p).next;
  }
  return false;
}

void OpenStore::CutTornTail() {
  PrepareToWrite();
  const int64_t headerSize = HeaderSize();
  if (headerSize < kStoreHeaderSize) return;  // no header to keep: damage beyond this repair
  int64_t keptHeader = WholeSize(headerSize, kIndexEntrySize);
  // A partial last block is left out of this size, so an entry whose chain needs it counts as
  // running past the end.
  const int64_t keptArchive = WholeSize(ArchiveSize(), kBlockSize);
  // Goes back from the last entry and stops at the first whose chain does not run past the end. Of
  // entries 0 to 4 with 3 and 4 torn, 0 to 2 remain; a torn entry before a good one is not
  // touched, and no kept entry changes its number.
  while (keptHeader > kStoreHeaderSize) {
    const auto last = static_cast<int32_t>((keptHeader - kStoreHeaderSize) / kIndexEntrySize - 1);
    if (!ChainRunsPastEnd(Entry(last).position, keptArchive)) break;
    keptHeader -= kIndexEntrySize;
  }
  // With nothing to cut, neither file is written or synced.
  if (keptHeader == headerSize && keptArchive == ArchiveSize()) return;
  CutTo(keptHeader, keptArchive);
}

// The header goes before the archive, as in CommitAppends. Forget follows because memory still
// holds the longer header and archive size.
void OpenStore::CutTo(int64_t headerSize, int64_t archiveSize) {
  CutFile(StoreFileKind::kHeader, headerSize);
  CutFile(StoreFileKind::kArchive, archiveSize);
  SyncFiles(true, true);
  Forget();
}

// What was loaded stays in memory, and File opens a file again when it is next needed. Each member
// is emptied only after its close has succeeded.
void OpenStore::Close(UiText headerCloseText) {
  if (header_) {
    InStep(Tr(headerCloseText, {headerPath_}), [&] {
      header_->Close();
      header_.reset();
    });
  }
  if (archive_) {
    InStep(Tr(kTextCannotClose, {archivePath_}), [&] {
      archive_->Close();
      archive_.reset();
    });
  }
}

// A copy, so a caller can go through it while rollbacks take marks out of the map itself.
std::map<std::string, std::string> StoresMarkedForRollBack() { return StoresToRepair(); }

}  // namespace tdw
