#include "storage/record_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "core/app_error.h"
#include "core/cp932.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "storage/open_store.h"
#include "storage/store_file.h"
#include "storage/store_journal.h"
#include "storage/store_session.h"

namespace tdw {
namespace {

constexpr size_t kProductNameBytes = 30;
constexpr size_t kVersionTextBytes = 6;

std::string FullPath(const std::string& name) { return DataDir + name; }

// The full path of an existing file; a missing one fails with its "not found" text.
std::string ExistingFile(const std::string& name) {
  std::string path = FullPath(name);
  if (!StoreFileExists(path)) RaiseError(kErrFileNotFound, Tr(kTextNotFound, {path}));
  return path;
}

[[noreturn]] void FailDamaged(const std::string& name) { Fail(Tr(kTextDamaged, {FullPath(name)})); }

void PutInt16(std::string& bytes, size_t at, int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  bytes[at] = static_cast<char>(v & 0xff);
  bytes[at + 1] = static_cast<char>(v >> 8);
}

void PutInt32(std::string& bytes, size_t at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

int16_t GetInt16(const std::string& bytes, size_t at) {
  const auto lo = static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]));
  const auto hi = static_cast<uint16_t>(static_cast<unsigned char>(bytes[at + 1]));
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

int32_t GetInt32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i)
    v |= uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return static_cast<int32_t>(v);
}

// The text cut or padded with spaces to exactly `width` bytes.
std::string FixedField(const std::string& bytes, size_t width) {
  std::string field = bytes.substr(0, width);
  field.resize(width, ' ');
  return field;
}

// (size - 512) / 6 rounded to the nearest whole number, a half to the even neighbour.
int64_t RoundedEntryCount(int64_t headerSize) {
  const int64_t excess = headerSize - kStoreHeaderSize;
  int64_t whole = excess / kIndexEntrySize;
  int64_t rest = excess % kIndexEntrySize;
  if (rest < 0) {
    rest += kIndexEntrySize;
    --whole;
  }
  if (rest * 2 > kIndexEntrySize || (rest * 2 == kIndexEntrySize && whole % 2 != 0)) ++whole;
  return whole;
}

int64_t EntryOffset(int32_t n) { return kStoreHeaderSize + kIndexEntrySize * int64_t{n}; }

bool HasEntry(int64_t headerSize, int32_t n) { return headerSize >= EntryOffset(n) + 1; }

// Removes the journal of the store that store file `name` belongs to, if there is one.
void RemoveJournalOf(const std::string& name) {
  const std::string journal = FullPath(JournalNameFor(name));
  if (!StoreFileExists(journal)) return;
  InStep(Tr(kTextCannotDelete, {journal}), [&] { DeleteStoreFile(journal); });
}

// The store's files as every writer leaves them: whole entries, whole blocks.
int64_t CheckedHeaderSize(OpenStore& store) {
  const int64_t size = store.HeaderSize();
  if (size < kStoreHeaderSize || (size - kStoreHeaderSize) % kIndexEntrySize != 0) {
    FailDamaged(store.HeaderName());
  }
  return size;
}

int64_t CheckedArchiveSize(OpenStore& store, const std::string& archiveName) {
  const int64_t size = store.ArchiveSize();
  if (size < kStoreHeaderSize || (size - kStoreHeaderSize) % kBlockSize != 0) {
    FailDamaged(archiveName);
  }
  return size;
}

void CheckRecordNumber(int32_t n) {
  if (n < 0) RaiseError(kErrIndexOutOfRange);
}

// Follows the chain that starts at `first`, handing each block to `visit`. A link that is no
// block position inside the archive, or one that comes back to a block already visited, fails
// as damage before that block is read, so a damaged archive can neither loop nor be read outside.
void WalkChain(OpenStore& store, const std::string& archiveName, int32_t first, int64_t archiveSize,
               const std::function<void(int32_t, const ArchiveBlock&)>& visit) {
  const int64_t blockCount = std::max<int64_t>(0, (archiveSize - kStoreHeaderSize) / kBlockSize);
  std::vector<bool> visited(static_cast<size_t>(blockCount), false);
  for (int32_t p = first; p != 0;) {
    const int64_t offset = int64_t{p} - 1 - kStoreHeaderSize;
    if (offset < 0 || offset % kBlockSize != 0 || offset / kBlockSize >= blockCount ||
        visited[static_cast<size_t>(offset / kBlockSize)]) {
      FailDamaged(archiveName);
    }
    visited[static_cast<size_t>(offset / kBlockSize)] = true;
    const ArchiveBlock block = store.Block(p);
    visit(p, block);
    p = block.next;
  }
}

// The store of these names: the open session's, or one opened for this operation alone and
// closed by Done().
class StoreAccess {
 public:
  StoreAccess(const std::string& headerName, const std::string& archiveName)
      : store_(SessionStore(headerName, archiveName)) {
    if (store_ == nullptr) store_ = &own_.emplace(headerName, archiveName);
  }
  OpenStore& operator*() { return *store_; }
  OpenStore* operator->() { return store_; }
  SyncTiming Timing() const { return own_ ? SyncTiming::kNow : SyncTiming::kAtSessionEnd; }
  void Done(UiText headerCloseText) {
    if (own_) own_->Close(headerCloseText);
  }
  // For an operation that has written: its change is whole and synced, so what fails now is not
  // its failure, which callers take to mean that the store holds what it held before.
  void DoneQuietly() {
    try {
      Done(kTextCannotClose);
    } catch (const AppError&) {
      // See above.
    }
  }

 private:
  std::optional<OpenStore> own_;
  OpenStore* store_;
};

// The other file of a store of the usual names, for the operations given only one of them.
std::string OtherFileFor(const std::string& name, std::string_view extension,
                         std::string_view otherExtension) {
  const std::string stem =
      name.ends_with(extension) ? name.substr(0, name.size() - extension.size()) : name;
  return stem + std::string(otherExtension);
}

std::string ArchiveNameFor(const std::string& headerName) {
  return OtherFileFor(headerName, kHeaderExtension, kArchiveExtension);
}

std::string HeaderNameFor(const std::string& archiveName) {
  return OtherFileFor(archiveName, kArchiveExtension, kHeaderExtension);
}

StoreWrite EntryWrite(int32_t n, const IndexEntry& entry) {
  return {StoreFileKind::kHeader, EntryOffset(n), IndexEntryBytes(entry)};
}

StoreWrite BlockWrite(int32_t position, const ArchiveBlock& block) {
  return {StoreFileKind::kArchive, int64_t{position} - 1, ArchiveBlockBytes(block)};
}

bool IsDoubleByteLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
}

// Code page 932 bytes cut into block texts of whole characters: 508 bytes, or 507 when a
// double-byte character would straddle the boundary. An empty text gives one empty piece.
std::vector<std::string> CutIntoPieces(const std::string& bytes) {
  std::vector<std::string> pieces;
  size_t start = 0;
  do {
    // What is left fits whole: there is no boundary to find a character at.
    size_t end = bytes.size() - start <= kBlockTextSize ? bytes.size() : start;
    while (end < bytes.size()) {
      const size_t length = IsDoubleByteLead(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
      if (end + length - start > kBlockTextSize) break;
      end = std::min(end + length, bytes.size());
    }
    pieces.push_back(bytes.substr(start, end - start));
    start = end;
  } while (start < bytes.size());
  return pieces;
}

ArchiveBlock BlockOf(const std::string& piece, int32_t next) {
  ArchiveBlock block;
  block.text.fill(' ');
  std::copy(piece.begin(), piece.end(), block.text.begin());
  block.next = next;
  return block;
}

std::string BlockText(const ArchiveBlock& block) {
  return Cp932Decode(std::string_view(block.text.data(), block.text.size()));
}

// Where the blocks of a new text go: first the old chain of the entry, in its order, then new
// blocks directly at the end of the archive.
struct BlockPlan {
  std::vector<int32_t> positions;
  int32_t surplus = 0;  // first old block the text no longer needs; 0 when none
};

BlockPlan PlanBlocks(std::vector<int32_t> oldChain, int64_t archiveSize, size_t pieceCount) {
  BlockPlan plan;
  if (oldChain.size() > pieceCount) plan.surplus = oldChain[pieceCount];
  oldChain.resize(std::min(oldChain.size(), pieceCount));
  plan.positions = std::move(oldChain);
  for (int64_t p = archiveSize + 1; plan.positions.size() < pieceCount; p += kBlockSize) {
    if (p > INT32_MAX) RaiseError(kErrOverflow);
    plan.positions.push_back(static_cast<int32_t>(p));
  }
  return plan;
}

// The moves of RemoveIndexEntry: entries n + 1 … one place down, `removed` last.
std::vector<StoreWrite> RemovalWrites(OpenStore& store, int32_t n, const IndexEntry& removed) {
  const auto last = static_cast<int32_t>(RoundedEntryCount(store.HeaderSize()) - 1);
  std::vector<StoreWrite> writes;
  for (int32_t i = n + 1; i <= last; ++i) writes.push_back(EntryWrite(i - 1, store.Entry(i)));
  writes.push_back(EntryWrite(std::max(last, n), removed));
  return writes;
}

// One operation's writes through the store of these names, made whole or not at all.
void CommitWrites(const std::string& headerName, const std::string& archiveName,
                  const std::function<std::vector<StoreWrite>(OpenStore&)>& plan) {
  StoreAccess store(headerName, archiveName);
  store->PrepareToWrite();
  store->Commit(plan(*store), store.Timing());
  store.DoneQuietly();
}

std::vector<StoreWrite> RecordWrites(OpenStore& store, const std::string& text, int32_t n,
                                     const std::string& headerName,
                                     const std::string& archiveName) {
  const int64_t headerSize = CheckedHeaderSize(store);
  const bool replacing = HasEntry(headerSize, n);
  if (!replacing && EntryOffset(n) != headerSize) Fail(Tr(kTextRecordGap, {headerName}));

  const int64_t archiveSize = CheckedArchiveSize(store, archiveName);
  std::vector<int32_t> oldChain;
  if (replacing) {
    WalkChain(store, archiveName, store.Entry(n).position, archiveSize,
              [&oldChain](int32_t p, const ArchiveBlock&) { oldChain.push_back(p); });
  }
  const std::vector<std::string> pieces = CutIntoPieces(Cp932Encode(text));
  const BlockPlan plan = PlanBlocks(std::move(oldChain), archiveSize, pieces.size());

  std::vector<StoreWrite> writes;
  for (size_t k = 0; k + 1 < pieces.size(); ++k) {
    writes.push_back(BlockWrite(plan.positions[k], BlockOf(pieces[k], plan.positions[k + 1])));
  }
  if (plan.surplus != 0) {
    const auto count = static_cast<int32_t>(RoundedEntryCount(headerSize));
    writes.push_back(EntryWrite(count, IndexEntry{kEntryDeleted, plan.surplus}));
  }
  writes.push_back(BlockWrite(plan.positions.back(), BlockOf(pieces.back(), 0)));
  writes.push_back(EntryWrite(n, IndexEntry{kEntryLive, plan.positions.front()}));
  return writes;
}

RecordRead ReadFrom(OpenStore& store, int32_t n, const std::string& archiveName) {
  RecordRead read{-2, ""};
  if (!HasEntry(CheckedHeaderSize(store), n)) return read;
  const IndexEntry entry = store.Entry(n);
  read.result = -1;
  if (entry.deleted != kEntryLive || entry.position == 0) return read;
  if (const std::string* text = store.ReadText(n)) {
    read.text = *text;
  } else {
    WalkChain(store, archiveName, entry.position, store.ArchiveSize(),
              [&read](int32_t, const ArchiveBlock& block) { read.text += BlockText(block); });
    store.KeepReadText(n, read.text);
  }
  read.result = 0;
  return read;
}

std::vector<StoreWrite> DeletionWrites(OpenStore& store, int32_t n, const std::string& headerName) {
  if (!HasEntry(CheckedHeaderSize(store), n)) Fail(Tr(kTextNoSuchRecord, {headerName}));
  IndexEntry removed = store.Entry(n);
  removed.deleted = kEntryDeleted;
  return RemovalWrites(store, n, removed);
}

}  // namespace

StoreHeader NewStoreHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return StoreHeader{kProductName, VersionText(),
                     (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday};
}

std::string StoreHeaderBytes(const StoreHeader& header) {
  std::string bytes(kStoreHeaderSize, '\0');
  bytes.replace(0, kProductNameBytes,
                FixedField(Cp932Encode(header.productName), kProductNameBytes));
  bytes.replace(kProductNameBytes, kVersionTextBytes,
                FixedField(Cp932Encode(header.versionText), kVersionTextBytes));
  PutInt32(bytes, kProductNameBytes + kVersionTextBytes, header.creationDate);
  return bytes;
}

std::string IndexEntryBytes(const IndexEntry& entry) {
  std::string bytes(kIndexEntrySize, '\0');
  PutInt16(bytes, 0, entry.deleted);
  PutInt32(bytes, 2, entry.position);
  return bytes;
}

IndexEntry IndexEntryFromBytes(const std::string& bytes) {
  return IndexEntry{GetInt16(bytes, 0), GetInt32(bytes, 2)};
}

std::string ArchiveBlockBytes(const ArchiveBlock& block) {
  std::string bytes(block.text.begin(), block.text.end());
  bytes.resize(kBlockSize);
  PutInt32(bytes, kBlockTextSize, block.next);
  return bytes;
}

ArchiveBlock ArchiveBlockFromBytes(const std::string& bytes) {
  ArchiveBlock block;
  std::copy_n(bytes.begin(), kBlockTextSize, block.text.begin());
  block.next = GetInt32(bytes, kBlockTextSize);
  return block;
}

void CreateStoreFile(const std::string& name) {
  const std::string bytes = StoreHeaderBytes(NewStoreHeader());
  const std::string path = FullPath(name);
  const std::string temporary = TemporaryFileFor(path);
  ForgetSessionFile(path);
  // A journal of the store this file belonged to would be rolled back onto the new one.
  RemoveJournalOf(name);
  OnFailure(
      [&] {
        StoreFile file = InStep(Tr(kTextCannotOpen, {path}),
                                [&] { return StoreFile(temporary, OpenMode::kCreate); });
        InStep(Tr(kTextAccessError, {path}), [&] {
          file.Write(0, bytes);
          file.Sync();
        });
        InStep(Tr(kTextCannotClose, {path}), [&] { file.Close(); });
        // What keeps the file from taking its name (a folder in its place, say) keeps it from
        // opening.
        InStep(Tr(kTextCannotOpen, {path}), [&] { MoveStoreFile(temporary, path); });
      },
      [&] { std::remove(temporary.c_str()); });
  SyncFolderAfterChange(DataDir);
}

void CopyStoreFileNamed(const std::string& fromName, const std::string& toName) {
  ForgetSessionFile(FullPath(toName));
  CopyStoreFile(FullPath(fromName), FullPath(toName));
}

void DeleteStoreFileNamed(const std::string& name) {
  const std::string path = FullPath(name);
  ForgetSessionFile(path);
  RemoveJournalOf(name);
  DeleteStoreFile(path);
  if (InStoreSession()) {
    NoteFolderUnsynced(DataDir);
  } else {
    SyncFolderAfterChange(DataDir);
  }
}

bool LinkStoreFileNamed(const std::string& fromName, const std::string& toName) {
  if (!LinkStoreFile(FullPath(fromName), FullPath(toName))) return false;
  SwitchStoreFileName(fromName, toName);
  return true;
}

void SwitchStoreFileName(const std::string& fromName, const std::string& toName) {
  const std::string from = FullPath(fromName);
  ForgetSessionFile(from);
  ForgetSessionFile(FullPath(toName));
  if (IsUnsynced(from)) NoteUnsynced(FullPath(toName));
}

int64_t StoreFileSize(const std::string& name) {
  // In a session the store is opened for it, as the operation that follows will want it: its
  // size is then known without asking the file system again.
  OpenStore* store = SessionStoreHolding(FullPath(name));
  if (store == nullptr && name.ends_with(kHeaderExtension)) {
    store = SessionStore(name, ArchiveNameFor(name));
  } else if (store == nullptr && name.ends_with(kArchiveExtension)) {
    store = SessionStore(HeaderNameFor(name), name);
  }
  if (store != nullptr) {
    return store->HeaderPath() == FullPath(name) ? store->HeaderSize() : store->ArchiveSize();
  }
  const std::string path = ExistingFile(name);
  return InStep(Tr(kTextNotFound, {path}), [&] { return FileSizeOf(path); });
}

int32_t EntryCount(const std::string& headerName) {
  return static_cast<int32_t>(RoundedEntryCount(StoreFileSize(headerName)));
}

IndexEntry ReadIndexEntry(const std::string& headerName, int32_t n) {
  StoreAccess store(headerName, ArchiveNameFor(headerName));
  const IndexEntry entry = store->Entry(n);
  store.Done(kTextCannotTakeSize);
  return entry;
}

void WriteIndexEntry(const std::string& headerName, int32_t n, const IndexEntry& entry) {
  CommitWrites(headerName, ArchiveNameFor(headerName),
               [&](OpenStore&) { return std::vector<StoreWrite>{EntryWrite(n, entry)}; });
}

void RemoveIndexEntry(const std::string& headerName, int32_t n) {
  CommitWrites(headerName, ArchiveNameFor(headerName),
               [&](OpenStore& store) { return RemovalWrites(store, n, store.Entry(n)); });
}

void WriteBlock(const std::string& archiveName, int32_t position, const ArchiveBlock& block) {
  CommitWrites(HeaderNameFor(archiveName), archiveName,
               [&](OpenStore&) { return std::vector<StoreWrite>{BlockWrite(position, block)}; });
}

ArchiveBlock ReadBlock(const std::string& archiveName, int32_t position) {
  const std::string path = ExistingFile(archiveName);
  StoreFile file =
      InStep(Tr(kTextCannotOpen, {path}), [&] { return StoreFile(path, OpenMode::kRead); });
  const ArchiveBlock block = InStep(Tr(kTextAccessError, {path}), [&] {
    return ArchiveBlockFromBytes(file.Read(int64_t{position} - 1, kBlockSize));
  });
  InStep(Tr(kTextCannotClose, {path}), [&] { file.Close(); });
  return block;
}

void WriteRecord(const std::string& text, int32_t n, const std::string& headerName,
                 const std::string& archiveName) {
  WriteRecords({{n, text}}, headerName, archiveName);
}

void WriteRecords(const std::vector<NumberedText>& records, const std::string& headerName,
                  const std::string& archiveName) {
  for (const NumberedText& record : records) CheckRecordNumber(record.number);
  CommitWrites(headerName, archiveName, [&](OpenStore& store) {
    if (records.size() == 1) {
      return RecordWrites(store, records[0].text, records[0].number, headerName, archiveName);
    }
    std::vector<StoreWrite> writes;
    // Each record is planned from the store as the records before it leave it.
    OnFailure(
        [&] {
          for (const NumberedText& record : records) {
            std::vector<StoreWrite> part =
                RecordWrites(store, record.text, record.number, headerName, archiveName);
            store.Stage(part);
            writes.insert(writes.end(), std::make_move_iterator(part.begin()),
                          std::make_move_iterator(part.end()));
          }
        },
        [&] { store.Forget(); });
    store.Forget();
    return writes;
  });
}

std::string StoredText(const std::string& text) {
  std::string stored;
  // A piece ends with a whole character, so its block decodes as the piece and then the padding:
  // what is decoded is the text alone, whatever its length.
  for (const std::string& piece : CutIntoPieces(Cp932Encode(text))) {
    stored += Cp932Decode(piece);
    stored.append(kBlockTextSize - piece.size(), ' ');
  }
  return stored;
}

RecordRead ReadRecord(int32_t n, const std::string& headerName, const std::string& archiveName) {
  CheckRecordNumber(n);
  StoreAccess store(headerName, archiveName);
  RecordRead read = ReadFrom(*store, n, archiveName);
  store.Done(kTextCannotTakeSize);
  return read;
}

void CheckRecordStore(const std::string& headerName, const std::string& archiveName) {
  StoreAccess store(headerName, archiveName);
  const int64_t headerSize = CheckedHeaderSize(*store);
  const int64_t archiveSize = CheckedArchiveSize(*store, archiveName);
  const auto count = static_cast<int32_t>(RoundedEntryCount(headerSize));
  for (int32_t n = 0; n < count; ++n) {
    WalkChain(*store, archiveName, store->Entry(n).position, archiveSize,
              [](int32_t, const ArchiveBlock&) {});
  }
  store.Done(kTextCannotTakeSize);
}

void DeleteRecord(int32_t n, const std::string& headerName, const std::string& archiveName) {
  CheckRecordNumber(n);
  CommitWrites(headerName, archiveName,
               [&](OpenStore& store) { return DeletionWrites(store, n, headerName); });
}

}  // namespace tdw
