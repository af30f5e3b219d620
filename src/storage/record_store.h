// The record store: a numbered list of text records kept in a header file (".HED": a fixed header
// and one 6-byte index entry per record) and an archive file (".ARC": chained 512-byte blocks).
// The layout is described in docs/store-format.md. Names are bare file names inside DataDir; every
// operation opens and closes its own files, unless a StoreSession (store_session.h) keeps them open
// for a whole run; nothing stays open beyond that. Failures throw AppError with the text of the
// step that failed (core/error_step.h); one that none of these steps names takes the text of the
// caller's step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ui_text.h"

namespace tdw {

// The usual names of a store's two files end so.
inline constexpr std::string_view kHeaderExtension = ".HED";
inline constexpr std::string_view kArchiveExtension = ".ARC";

inline constexpr int64_t kStoreHeaderSize = 512;
inline constexpr int64_t kIndexEntrySize = 6;
inline constexpr int64_t kBlockSize = 512;
inline constexpr size_t kBlockTextSize = 508;
inline constexpr int16_t kEntryLive = 0;
inline constexpr int16_t kEntryDeleted = -1;

// The texts of the steps; %1 is the file's full path.
inline constexpr UiText kTextNotFound = TDW_TEXT("RecordStore", "%1が見つかりません。");
inline constexpr UiText kTextCannotOpen = TDW_TEXT("RecordStore", "%1が開けません。");
inline constexpr UiText kTextAccessError =
    TDW_TEXT("RecordStore", "%1への書き込み時にエラーが発生しました。");
inline constexpr UiText kTextCannotClose = TDW_TEXT("RecordStore", "%1が閉じられません。");
inline constexpr UiText kTextCannotDelete = TDW_TEXT("RecordStore", "%1が削除できません。");
inline constexpr UiText kTextCannotTakeSize =
    TDW_TEXT("RecordStore", "%1のファイルサイズの取得ができません。");
inline constexpr UiText kTextDamaged = TDW_TEXT("RecordStore", "%1のデータが破損しています。");
// %1 is the bare header name.
inline constexpr UiText kTextNoSuchRecord =
    TDW_TEXT("RecordStore", "%1で存在しないデータの読み込み処理が発生しました。");
inline constexpr UiText kTextRecordGap =
    TDW_TEXT("RecordStore", "%1で存在しないデータの書き込み処理が発生しました。");

struct StoreHeader {
  std::string productName;   // at most 30 bytes stored, space-padded
  std::string versionText;   // at most 6 bytes stored, space-padded
  int32_t creationDate = 0;  // decimal YYYYMMDD
};

struct IndexEntry {
  int16_t deleted = kEntryLive;
  int32_t position = 0;  // 1-based byte position of the first block; 0 means none
};

struct ArchiveBlock {
  std::array<char, kBlockTextSize> text{};
  int32_t next = 0;  // position of the next block of the record; 0 in the last
};

// The header written into every new store file: product name, VersionText(), today's date.
StoreHeader NewStoreHeader();
std::string StoreHeaderBytes(const StoreHeader& header);
std::string IndexEntryBytes(const IndexEntry& entry);
IndexEntry IndexEntryFromBytes(const std::string& bytes);
std::string ArchiveBlockBytes(const ArchiveBlock& block);
ArchiveBlock ArchiveBlockFromBytes(const std::string& bytes);

// Replaces any file of that name by one holding only a fresh header. The file is written under a
// temporary name first and takes its own name only once whole, so a failure or a crash leaves
// either the old file or the new one; a journal of the store it belonged to goes first.
void CreateStoreFile(const std::string& name);
// Copies store file `fromName` to `toName` the same way (store_file's CopyStoreFile).
void CopyStoreFileNamed(const std::string& fromName, const std::string& toName);
// Deletes store file `name`, and the journal of the store it belongs to. The caller's step names
// the file.
void DeleteStoreFileNamed(const std::string& name);
// Gives store file `fromName` the second name `toName`, which must not exist (store_file's
// LinkStoreFile), and goes on with it under that name (SwitchStoreFileName). False, with nothing
// done, when the file system holds no second names.
bool LinkStoreFileNamed(const std::string& fromName, const std::string& toName);
// The store file of these two names (names of one file) is used as `toName` from now on: the
// session's store that holds it as `fromName` closes, so that the file is read and written through
// one name only, and what the session left unsynced in it stays to be synced under `toName`.
void SwitchStoreFileName(const std::string& fromName, const std::string& toName);
int64_t StoreFileSize(const std::string& name);
// (size - 512) / 6, rounded to the nearest whole number, a half to the even neighbour.
int32_t EntryCount(const std::string& headerName);

IndexEntry ReadIndexEntry(const std::string& headerName, int32_t n);
// A write at n = EntryCount appends the entry.
void WriteIndexEntry(const std::string& headerName, int32_t n, const IndexEntry& entry);
// Moves entry n to the end of the index; the entries after it move one place down.
void RemoveIndexEntry(const std::string& headerName, int32_t n);
ArchiveBlock ReadBlock(const std::string& archiveName, int32_t position);
// The block of a store of the usual names (".HED" beside ".ARC"). These single steps are as safe
// as the record operations, but a record written block by block is only as whole as its last step.
void WriteBlock(const std::string& archiveName, int32_t position, const ArchiveBlock& block);

// Stores `text` as record n, reusing the blocks of entry n when it exists (live or deleted) and
// adding entry n when n = EntryCount; n beyond that is refused. Old blocks the text no longer
// needs become a deleted entry of their own. Entry n is written last; bytes the files already
// hold are not written again. After a crash at any point the store holds the old record or the
// new one (docs/store-format.md); a failure means the old one.
void WriteRecord(const std::string& text, int32_t n, const std::string& headerName,
                 const std::string& archiveName);

// A text and the record number it is stored as.
struct NumberedText {
  int32_t number = 0;
  std::string text;
};
// Stores several records in one operation, each as WriteRecord would, one after another (each
// number once; a number may be the count of entries the records before it leave). After a crash at
// any point the store holds all of them or none; a failure means none.
void WriteRecords(const std::vector<NumberedText>& records, const std::string& headerName,
                  const std::string& archiveName);

// 0 and the record's text (with the padding of its last block); -1 and "" when entry n is
// deleted or has no block; -2 and "" when the index has no entry n.
struct RecordRead {
  int16_t result = 0;
  std::string text;
};
RecordRead ReadRecord(int32_t n, const std::string& headerName, const std::string& archiveName);

// The text as ReadRecord gives it back once WriteRecord has stored it: a character without a code
// page 932 form as "?", one space before each double-byte character that a block boundary pushed
// into the next block, and the padding of the last block. Reads no file.
std::string StoredText(const std::string& text);

// Reads what every reader and writer checks: the sizes of both files and the chain of every
// entry that has one. Fails as they would, with the damaged file's "のデータが破損しています。"
// text, or with the file layer's error when a file is missing or cannot be read.
void CheckRecordStore(const std::string& headerName, const std::string& archiveName);

// Marks entry n deleted and moves it to the end of the index, in one step; the archive is not
// touched.
void DeleteRecord(int32_t n, const std::string& headerName, const std::string& archiveName);

}  // namespace tdw
