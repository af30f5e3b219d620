#include "storage/record_store.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "core/app_error.h"
#include "core/cp932.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "storage/store_file.h"

namespace tdw {
namespace {

constexpr size_t kProductNameBytes = 30;
constexpr size_t kVersionTextBytes = 6;

std::string FullPath(const std::string& name) { return DataDir + name; }

// The full path of an existing file; a missing one fails with its "not found" text.
std::string ExistingFile(const std::string& name) {
  std::string path = FullPath(name);
  if (!StoreFileExists(path)) {
    ErrorContext = path + kTextNotFound;
    RaiseError(kErrFileNotFound);
  }
  return path;
}

[[noreturn]] void FailDamaged(const std::string& name) { Fail(FullPath(name) + kTextDamaged); }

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

// The store's files as every writer leaves them: whole entries, whole blocks.
int64_t CheckedHeaderSize(const std::string& headerName) {
  const int64_t size = StoreFileSize(headerName);
  if (size < kStoreHeaderSize || (size - kStoreHeaderSize) % kIndexEntrySize != 0) {
    FailDamaged(headerName);
  }
  return size;
}

int64_t CheckedArchiveSize(const std::string& archiveName) {
  const int64_t size = StoreFileSize(archiveName);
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
void WalkChain(const std::string& archiveName, int32_t first, int64_t archiveSize,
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
    const ArchiveBlock block = ReadBlock(archiveName, p);
    visit(p, block);
    p = block.next;
  }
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
    size_t end = start;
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
  ErrorStep step(path + kTextCannotDelete);
  if (StoreFileExists(path)) DeleteStoreFile(path);
  step.Then(path + kTextCannotOpen);
  StoreFile file(path, OpenMode::kCreate);
  step.Then(path + kTextAccessError);
  file.Write(0, bytes);
  step.Then(path + kTextCannotClose);
  file.Close();
}

int64_t StoreFileSize(const std::string& name) {
  const std::string path = ExistingFile(name);
  const ErrorStep step(path + kTextNotFound);
  return FileSizeOf(path);
}

int32_t EntryCount(const std::string& headerName) {
  return static_cast<int32_t>(RoundedEntryCount(StoreFileSize(headerName)));
}

IndexEntry ReadIndexEntry(const std::string& headerName, int32_t n) {
  const std::string path = ExistingFile(headerName);
  ErrorStep step(path + kTextCannotOpen);
  StoreFile file(path, OpenMode::kRead);
  step.Then(path + kTextAccessError);
  const IndexEntry entry = IndexEntryFromBytes(file.Read(EntryOffset(n), kIndexEntrySize));
  step.Then(path + kTextCannotTakeSize);
  file.Close();
  return entry;
}

void WriteIndexEntry(const std::string& headerName, int32_t n, const IndexEntry& entry) {
  const std::string path = ExistingFile(headerName);
  ErrorStep step(path + kTextCannotOpen);
  StoreFile file(path, OpenMode::kWrite);
  step.Then(path + kTextAccessError);
  file.Write(EntryOffset(n), IndexEntryBytes(entry));
  step.Then(path + kTextCannotClose);
  file.Close();
}

void RemoveIndexEntry(const std::string& headerName, int32_t n) {
  const std::string path = ExistingFile(headerName);
  ErrorStep step(path + kTextCannotOpen);
  StoreFile file(path, OpenMode::kReadWrite);
  step.Then(path + kTextAccessError);
  const std::string removed = file.Read(EntryOffset(n), kIndexEntrySize);
  const auto last = static_cast<int32_t>(RoundedEntryCount(file.Size()) - 1);
  for (int32_t i = n + 1; i <= last; ++i) {
    file.Write(EntryOffset(i - 1), file.Read(EntryOffset(i), kIndexEntrySize));
  }
  file.Write(EntryOffset(std::max(last, n)), removed);
  step.Then(path + kTextCannotClose);
  file.Close();
}

ArchiveBlock ReadBlock(const std::string& archiveName, int32_t position) {
  const std::string path = ExistingFile(archiveName);
  ErrorStep step(path + kTextCannotOpen);
  StoreFile file(path, OpenMode::kRead);
  step.Then(path + kTextAccessError);
  const ArchiveBlock block = ArchiveBlockFromBytes(file.Read(int64_t{position} - 1, kBlockSize));
  step.Then(path + kTextCannotClose);
  file.Close();
  return block;
}

void WriteBlock(const std::string& archiveName, int32_t position, const ArchiveBlock& block) {
  const std::string path = ExistingFile(archiveName);
  ErrorStep step(path + kTextCannotOpen);
  StoreFile file(path, OpenMode::kWrite);
  step.Then(path + kTextAccessError);
  file.Write(int64_t{position} - 1, ArchiveBlockBytes(block));
  step.Then(path + kTextCannotClose);
  file.Close();
}

void WriteRecord(const std::string& text, int32_t n, const std::string& headerName,
                 const std::string& archiveName) {
  CheckRecordNumber(n);
  const int64_t headerSize = CheckedHeaderSize(headerName);
  const bool replacing = HasEntry(headerSize, n);
  if (!replacing && EntryOffset(n) != headerSize) Fail(headerName + kTextRecordGap);

  std::vector<int32_t> oldChain;
  int64_t archiveSize = 0;
  if (replacing) {
    const IndexEntry old = ReadIndexEntry(headerName, n);
    archiveSize = CheckedArchiveSize(archiveName);
    WalkChain(archiveName, old.position, archiveSize,
              [&oldChain](int32_t p, const ArchiveBlock&) { oldChain.push_back(p); });
  } else {
    archiveSize = CheckedArchiveSize(archiveName);
  }
  const std::vector<std::string> pieces = CutIntoPieces(Cp932Encode(text));
  const BlockPlan plan = PlanBlocks(std::move(oldChain), archiveSize, pieces.size());

  for (size_t k = 0; k + 1 < pieces.size(); ++k) {
    WriteBlock(archiveName, plan.positions[k], BlockOf(pieces[k], plan.positions[k + 1]));
  }
  if (plan.surplus != 0) {
    WriteIndexEntry(headerName, EntryCount(headerName), IndexEntry{kEntryDeleted, plan.surplus});
  }
  WriteBlock(archiveName, plan.positions.back(), BlockOf(pieces.back(), 0));
  WriteIndexEntry(headerName, n, IndexEntry{kEntryLive, plan.positions.front()});
}

std::string StoredText(const std::string& text) {
  std::string stored;
  for (const std::string& piece : CutIntoPieces(Cp932Encode(text))) {
    stored += BlockText(BlockOf(piece, 0));
  }
  return stored;
}

RecordRead ReadRecord(int32_t n, const std::string& headerName, const std::string& archiveName) {
  CheckRecordNumber(n);
  RecordRead read{-2, ""};
  if (!HasEntry(CheckedHeaderSize(headerName), n)) return read;
  const IndexEntry entry = ReadIndexEntry(headerName, n);
  read.result = -1;
  if (entry.deleted != kEntryLive || entry.position == 0) return read;
  WalkChain(archiveName, entry.position, StoreFileSize(archiveName),
            [&read](int32_t, const ArchiveBlock& block) { read.text += BlockText(block); });
  read.result = 0;
  return read;
}

void CheckRecordStore(const std::string& headerName, const std::string& archiveName) {
  const int64_t headerSize = CheckedHeaderSize(headerName);
  const int64_t archiveSize = CheckedArchiveSize(archiveName);
  const auto count = static_cast<int32_t>(RoundedEntryCount(headerSize));
  for (int32_t n = 0; n < count; ++n) {
    WalkChain(archiveName, ReadIndexEntry(headerName, n).position, archiveSize,
              [](int32_t, const ArchiveBlock&) {});
  }
}

void DeleteRecord(int32_t n, const std::string& headerName, const std::string& /*archiveName*/) {
  CheckRecordNumber(n);
  if (!HasEntry(CheckedHeaderSize(headerName), n)) Fail(headerName + kTextNoSuchRecord);
  IndexEntry entry = ReadIndexEntry(headerName, n);
  entry.deleted = kEntryDeleted;
  WriteIndexEntry(headerName, n, entry);
  RemoveIndexEntry(headerName, n);
}

}  // namespace tdw
