// Failures of single file calls, injected through the file layer: every step names its file and
// its action in the failure's text, and no descriptor stays open. What the store holds afterwards
// is crash_safety_test.cpp's.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "storage/record_store.h"
#include "storage/store_file.h"
#include "storage/store_journal.h"
#include "storage/store_test_fixture.h"

namespace tdw {
namespace {

constexpr const char* kHed = "F.HED";
constexpr const char* kArc = "F.ARC";

// Counts the entries of /proc/self/fd, which exists on Linux. The iterator holds a descriptor of
// its own while it runs and that one is counted too, so the number serves for comparing two calls,
// not as an exact total.
size_t OpenDescriptorCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

class StoreFaultTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    MakeStore();
  }
  // Records "a" and "b", one block each.
  static void MakeStore() {
    // CreateStoreFile replaces what is there, so this also resets a store that an earlier case
    // changed. Both files must start empty for the numbers 0 and 1 to be plain appends.
    CreateStoreFile(kHed);
    CreateStoreFile(kArc);
    WriteRecord("a", 0, kHed, kArc);
    WriteRecord("b", 1, kHed, kArc);
  }
};

struct FaultCase {
  const char* name;
  std::function<void()> action;
  FileOp op;
  std::string faultFile;  // the call on this file (below DataDir; "" for DataDir itself) fails
  std::string text;       // the failure's text, after DataDir
};

// The file that fails and the file named can differ: creating works on a temporary file, yet its
// failures name the store file the caller asked for, while the journal's failures name the
// journal. The wording does not follow the file call alone either. A failed size query reads as
// not found, and a failed close is reported as a size that cannot be taken after reading an entry,
// but as a close after reading a block.
TEST_F(StoreFaultTest, EveryStepNamesItsFileAndAction) {
  const std::string hed = kHed;
  const std::string arc = kArc;
  const std::string journal = JournalNameFor(kHed);
  const std::string temporary = TemporaryFileFor(hed);
  const auto createHed = [] { CreateStoreFile(kHed); };
  const auto size = [] { StoreFileSize(kHed); };
  const auto readEntry = [] { ReadIndexEntry(kHed, 0); };
  // 1025 is the position of b's block, so the entry would stay a sound one if the write went
  // through.
  const auto writeEntry = [] { WriteIndexEntry(kHed, 0, IndexEntry{0, 1025}); };
  const auto removeEntry = [] { RemoveIndexEntry(kHed, 0); };
  const auto readBlock = [] { ReadBlock(kArc, 513); };
  const auto writeBlock = [] { WriteBlock(kArc, 513, ArchiveBlock{}); };
  const auto readRecord = [] { ReadRecord(0, kHed, kArc); };
  // Number 0 exists and is overwritten, while 2 equals the entry count and is appended, so the
  // rows cover both ways of writing.
  const auto replaceRecord = [] { WriteRecord("x", 0, kHed, kArc); };
  const auto addRecord = [] { WriteRecord("x", 2, kHed, kArc); };
  const auto deleteRecord = [] { DeleteRecord(0, kHed, kArc); };
  const std::vector<FaultCase> cases = {
      {"create: open", createHed, FileOp::kOpen, temporary, Tr(kTextCannotOpen, {hed})},
      {"create: write", createHed, FileOp::kWrite, temporary, Tr(kTextAccessError, {hed})},
      {"create: sync", createHed, FileOp::kSync, temporary, Tr(kTextAccessError, {hed})},
      {"create: close", createHed, FileOp::kClose, temporary, Tr(kTextCannotClose, {hed})},
      {"create: taking the name", createHed, FileOp::kMove, hed, Tr(kTextCannotOpen, {hed})},
      {"size", size, FileOp::kSize, hed, Tr(kTextNotFound, {hed})},
      {"read entry: open", readEntry, FileOp::kOpen, hed, Tr(kTextCannotOpen, {hed})},
      {"read entry: size", readEntry, FileOp::kSize, hed, Tr(kTextNotFound, {hed})},
      {"read entry: read", readEntry, FileOp::kRead, hed, Tr(kTextAccessError, {hed})},
      {"read entry: close", readEntry, FileOp::kClose, hed, Tr(kTextCannotTakeSize, {hed})},
      {"write entry: open", writeEntry, FileOp::kOpen, hed, Tr(kTextCannotOpen, {hed})},
      {"write entry: journal open", writeEntry, FileOp::kOpen, journal,
       Tr(kTextCannotOpen, {journal})},
      {"write entry: journal write", writeEntry, FileOp::kWrite, journal,
       Tr(kTextAccessError, {journal})},
      {"write entry: journal sync", writeEntry, FileOp::kSync, journal,
       Tr(kTextAccessError, {journal})},
      {"write entry: journal close", writeEntry, FileOp::kClose, journal,
       Tr(kTextCannotClose, {journal})},
      {"write entry: write", writeEntry, FileOp::kWrite, hed, Tr(kTextAccessError, {hed})},
      {"write entry: sync", writeEntry, FileOp::kSync, hed, Tr(kTextAccessError, {hed})},
      {"write entry: journal removal", writeEntry, FileOp::kDelete, journal,
       Tr(kTextCannotDelete, {journal})},
      {"remove entry: read", removeEntry, FileOp::kRead, hed, Tr(kTextAccessError, {hed})},
      {"remove entry: write", removeEntry, FileOp::kWrite, hed, Tr(kTextAccessError, {hed})},
      {"read block: open", readBlock, FileOp::kOpen, arc, Tr(kTextCannotOpen, {arc})},
      {"read block: read", readBlock, FileOp::kRead, arc, Tr(kTextAccessError, {arc})},
      {"read block: close", readBlock, FileOp::kClose, arc, Tr(kTextCannotClose, {arc})},
      {"write block: open", writeBlock, FileOp::kOpen, arc, Tr(kTextCannotOpen, {arc})},
      {"write block: write", writeBlock, FileOp::kWrite, arc, Tr(kTextAccessError, {arc})},
      {"write block: sync", writeBlock, FileOp::kSync, arc, Tr(kTextAccessError, {arc})},
      {"read record: header size", readRecord, FileOp::kSize, hed, Tr(kTextNotFound, {hed})},
      {"read record: entry", readRecord, FileOp::kRead, hed, Tr(kTextAccessError, {hed})},
      {"read record: archive size", readRecord, FileOp::kSize, arc, Tr(kTextNotFound, {arc})},
      {"read record: block", readRecord, FileOp::kRead, arc, Tr(kTextAccessError, {arc})},
      {"write record: header", replaceRecord, FileOp::kOpen, hed, Tr(kTextCannotOpen, {hed})},
      {"write record: archive", replaceRecord, FileOp::kOpen, arc, Tr(kTextCannotOpen, {arc})},
      {"write record: block", replaceRecord, FileOp::kWrite, arc, Tr(kTextAccessError, {arc})},
      {"new record: block", addRecord, FileOp::kWrite, arc, Tr(kTextAccessError, {arc})},
      {"new record: blocks synced", addRecord, FileOp::kSync, arc, Tr(kTextAccessError, {arc})},
      {"new record: entry", addRecord, FileOp::kWrite, hed, Tr(kTextAccessError, {hed})},
      {"new record: entry synced", addRecord, FileOp::kSync, hed, Tr(kTextAccessError, {hed})},
      {"delete record: journal", deleteRecord, FileOp::kWrite, journal,
       Tr(kTextAccessError, {journal})},
      {"delete record: entries", deleteRecord, FileOp::kWrite, hed, Tr(kTextAccessError, {hed})},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStore();
    // Taken before the fault is set and compared after the exception has unwound the whole call,
    // so a descriptor left open on the way out shows as a difference.
    const size_t descriptors = OpenDescriptorCount();
    InjectFileFault(c.op, 1, EIO, Path(c.faultFile));
    try {
      c.action();
      // This does not end the test, so the fault is still cleared and the remaining rows run.
      ADD_FAILURE() << "the operation did not fail";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number, kErrDeviceIo);
      // The expected text begins with the file name, so putting DataDir in front gives the text
      // with the full path.
      EXPECT_EQ(e.text, Path(c.text));
    }
    // Cleared before the next MakeStore, which would otherwise run into a fault that the action
    // did not use up.
    ClearFileFault();
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
  }
}

// A folder is named as the user knows it, not with the "/" the program keeps at its end.
TEST_F(StoreFaultTest, AFolderThatCannotBeSyncedIsNamedWithoutASlashAtItsEnd) {
  MakeStore();
  // The first sync of the folder is the one that makes the journal's name last, so its failure
  // still fails the write; the next test shows that the second one does not.
  InjectFileFault(FileOp::kSync, 1, EIO, DataDir);
  try {
    WriteIndexEntry(kHed, 0, IndexEntry{0, 1025});
    ADD_FAILURE() << "the journal's folder was not synced";
  } catch (const AppError& e) {
    // Without a slash at the end, the substr below would cut a real character off the folder's
    // name.
    ASSERT_TRUE(DataDir.ends_with('/'));
    EXPECT_EQ(e.text, Tr(kTextAccessError, {DataDir.substr(0, DataDir.size() - 1)}));
  }
  ClearFileFault();
}

// Callers take a failure to mean that the store holds what it held before; once the change is
// whole and synced, what is left to fail is not the operation's.
TEST_F(StoreFaultTest, WhatFailsAfterTheChangeIsCompleteDoesNotFailIt) {
  struct Case {
    const char* name;
    std::function<void()> action;
    FileOp op;
    // Picks which of several equal calls fails: 2 lets the first folder sync pass and fails the
    // one after the journal's removal.
    int occurrence;
    std::string faultFile;
  };
  const auto writeEntry = [] { WriteIndexEntry(kHed, 0, IndexEntry{0, 1025}); };
  // These rows fail a step that comes once the data is in place: the folder sync when the new file
  // already has its name, or the close of a file already synced. The same calls on the journal or
  // the temporary file do fail the operation in the table above.
  const std::vector<Case> cases = {
      {"create: folder sync", [] { CreateStoreFile(kHed); }, FileOp::kSync, 1, ""},
      // The first folder sync makes the journal's name last; the second, its removal.
      {"write entry: folder sync after the journal's removal", writeEntry, FileOp::kSync, 2, ""},
      {"write entry: close", writeEntry, FileOp::kClose, 1, kHed},
      {"new record: close", [] { WriteRecord("x", 2, kHed, kArc); }, FileOp::kClose, 1, kArc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStore();
    InjectFileFault(c.op, c.occurrence, EIO, Path(c.faultFile));
    EXPECT_NO_THROW(c.action());
    ClearFileFault();
  }
}

// The write is the same in the four cases and the errno alone differs, so the number tells the
// cause and not the step.
TEST_F(StoreFaultTest, ErrnoGivesTheErrorNumber) {
  const std::vector<std::pair<int, int>> cases = {{ENOSPC, kErrDiskFull},
                                                  {EACCES, kErrPermissionDenied},
                                                  {ENOENT, kErrFileNotFound},
                                                  {EIO, kErrDeviceIo}};
  for (const auto& [err, number] : cases) {
    SCOPED_TRACE(err);
    // No file is named, so the fault is not tied to one of the store's files.
    InjectFileFault(FileOp::kWrite, 1, err);
    try {
      // The store is not rebuilt between cases. A failed write leaves it as it was, so 2 is still
      // the entry count and the write is an append again.
      WriteRecord("x", 2, kHed, kArc);
      ADD_FAILURE() << "the write did not fail";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number, number);
    }
  }
}

}  // namespace
}  // namespace tdw
