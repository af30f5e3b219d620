// Failures of single file calls, injected through the file layer: every step names its file and
// its action in ErrorContext, no descriptor stays open, and nothing written before is lost.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "storage/record_store.h"
#include "storage/store_file.h"
#include "storage/store_image.h"
#include "storage/store_test_fixture.h"

namespace tdw {
namespace {

constexpr const char* kHed = "F.HED";
constexpr const char* kArc = "F.ARC";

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
  int occurrence;
  const char* file;
  const char* text;
};

TEST_F(StoreFaultTest, EveryStepNamesItsFileAndAction) {
  const auto createHed = [] { CreateStoreFile(kHed); };
  const auto size = [] { StoreFileSize(kHed); };
  const auto readEntry = [] { ReadIndexEntry(kHed, 0); };
  const auto writeEntry = [] { WriteIndexEntry(kHed, 0, IndexEntry{0, 513}); };
  const auto removeEntry = [] { RemoveIndexEntry(kHed, 0); };
  const auto readBlock = [] { ReadBlock(kArc, 513); };
  const auto writeBlock = [] { WriteBlock(kArc, 513, ArchiveBlock{}); };
  const auto readRecord = [] { ReadRecord(0, kHed, kArc); };
  const auto writeRecord = [] { WriteRecord("x", 0, kHed, kArc); };
  const auto deleteRecord = [] { DeleteRecord(0, kHed, kArc); };
  const std::vector<FaultCase> cases = {
      {"create: delete", createHed, FileOp::kDelete, 1, kHed, kTextCannotDelete},
      {"create: open", createHed, FileOp::kOpen, 1, kHed, kTextCannotOpen},
      {"create: write", createHed, FileOp::kWrite, 1, kHed, kTextAccessError},
      {"create: close", createHed, FileOp::kClose, 1, kHed, kTextCannotClose},
      {"size", size, FileOp::kSize, 1, kHed, kTextNotFound},
      {"read entry: open", readEntry, FileOp::kOpen, 1, kHed, kTextCannotOpen},
      {"read entry: read", readEntry, FileOp::kRead, 1, kHed, kTextAccessError},
      {"read entry: close", readEntry, FileOp::kClose, 1, kHed, kTextCannotTakeSize},
      {"write entry: open", writeEntry, FileOp::kOpen, 1, kHed, kTextCannotOpen},
      {"write entry: write", writeEntry, FileOp::kWrite, 1, kHed, kTextAccessError},
      {"write entry: close", writeEntry, FileOp::kClose, 1, kHed, kTextCannotClose},
      {"remove entry: open", removeEntry, FileOp::kOpen, 1, kHed, kTextCannotOpen},
      {"remove entry: read", removeEntry, FileOp::kRead, 2, kHed, kTextAccessError},
      {"remove entry: size", removeEntry, FileOp::kSize, 1, kHed, kTextAccessError},
      {"remove entry: write", removeEntry, FileOp::kWrite, 2, kHed, kTextAccessError},
      {"remove entry: close", removeEntry, FileOp::kClose, 1, kHed, kTextCannotClose},
      {"read block: open", readBlock, FileOp::kOpen, 1, kArc, kTextCannotOpen},
      {"read block: read", readBlock, FileOp::kRead, 1, kArc, kTextAccessError},
      {"read block: close", readBlock, FileOp::kClose, 1, kArc, kTextCannotClose},
      {"write block: open", writeBlock, FileOp::kOpen, 1, kArc, kTextCannotOpen},
      {"write block: write", writeBlock, FileOp::kWrite, 1, kArc, kTextAccessError},
      {"write block: close", writeBlock, FileOp::kClose, 1, kArc, kTextCannotClose},
      {"read record: header size", readRecord, FileOp::kSize, 1, kHed, kTextNotFound},
      {"read record: entry", readRecord, FileOp::kRead, 1, kHed, kTextAccessError},
      {"read record: archive size", readRecord, FileOp::kSize, 2, kArc, kTextNotFound},
      {"read record: block", readRecord, FileOp::kRead, 2, kArc, kTextAccessError},
      {"write record: entry", writeRecord, FileOp::kOpen, 1, kHed, kTextCannotOpen},
      {"write record: old block", writeRecord, FileOp::kOpen, 2, kArc, kTextCannotOpen},
      {"write record: block", writeRecord, FileOp::kWrite, 1, kArc, kTextAccessError},
      {"write record: new entry", writeRecord, FileOp::kWrite, 2, kHed, kTextAccessError},
      {"delete record: mark", deleteRecord, FileOp::kWrite, 1, kHed, kTextAccessError},
      {"delete record: move", deleteRecord, FileOp::kOpen, 3, kHed, kTextCannotOpen},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStore();
    const size_t descriptors = OpenDescriptorCount();
    InjectFileFault(c.op, c.occurrence, EIO);
    try {
      c.action();
      ADD_FAILURE() << "the operation did not fail";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number, kErrDeviceIo);
      EXPECT_EQ(ErrorContext, Path(c.file) + c.text);
    }
    ClearFileFault();
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
  }
}

TEST_F(StoreFaultTest, ErrnoGivesTheErrorNumber) {
  const std::vector<std::pair<int, int>> cases = {{ENOSPC, kErrDiskFull},
                                                  {EACCES, kErrPermissionDenied},
                                                  {ENOENT, kErrFileNotFound},
                                                  {EIO, kErrDeviceIo}};
  for (const auto& [err, number] : cases) {
    SCOPED_TRACE(err);
    InjectFileFault(FileOp::kWrite, 1, err);
    try {
      WriteRecord("x", 2, kHed, kArc);
      ADD_FAILURE() << "the write did not fail";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number, number);
    }
  }
}

TEST_F(StoreFaultTest, FailedNewRecordStaysAbsentAndTheOthersIntact) {
  const std::string text(1200, 'n');  // three blocks, then the entry: four writes
  for (int failing = 1; failing <= 4; ++failing) {
    SCOPED_TRACE(failing);
    const std::string hed = Bytes(kHed);
    InjectFileFault(FileOp::kWrite, failing, ENOSPC);
    EXPECT_THROW(WriteRecord(text, 2, kHed, kArc), AppError);
    ClearFileFault();
    EXPECT_EQ(Bytes(kHed), hed);
    EXPECT_EQ(ReadRecord(2, kHed, kArc).result, -2);
    EXPECT_EQ(ReadRecord(0, kHed, kArc).text, "a" + std::string(507, ' '));
    EXPECT_EQ(ReadRecord(1, kHed, kArc).text, "b" + std::string(507, ' '));
  }
}

TEST_F(StoreFaultTest, FailedReplacementKeepsTheOldEntry) {
  const std::string hed = Bytes(kHed);
  InjectFileFault(FileOp::kWrite, 4, ENOSPC);  // three blocks written, the entry fails
  EXPECT_THROW(WriteRecord(std::string(1200, 'n'), 0, kHed, kArc), AppError);
  EXPECT_EQ(Bytes(kHed), hed);
  EXPECT_EQ(ReadRecord(1, kHed, kArc).text, "b" + std::string(507, ' '));
}

TEST_F(StoreFaultTest, DeleteFailingAfterTheMarkLeavesTheEntryDeletedInPlace) {
  InjectFileFault(FileOp::kOpen, 3, EIO);
  EXPECT_THROW(DeleteRecord(0, kHed, kArc), AppError);
  EXPECT_EQ(Bytes(kHed),
            test::HeaderImage() + test::EntryImage(-1, 513) + test::EntryImage(0, 1025));
  EXPECT_EQ(ReadRecord(0, kHed, kArc).result, -1);
  EXPECT_EQ(ReadRecord(1, kHed, kArc).result, 0);
}

}  // namespace
}  // namespace tdw
