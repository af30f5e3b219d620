// A store session keeps the stores open for a run: each file is opened and read once however many
// records are read, what the run writes is read back as written, a file replaced or removed is read
// anew, and appends are synced once, at the session's end.
#include "storage/store_session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "storage/record_store.h"
#include "storage/store_file.h"
#include "storage/store_test_fixture.h"

namespace tdw {
namespace {

constexpr const char* kHed = "S.HED";
constexpr const char* kArc = "S.ARC";

// Counts the file layer's calls of each kind while it lives.
class CallCount {
 public:
  CallCount() {
    SetFileCallHook([this](FileOp op, const std::string&) { ++calls_[op]; });
  }
  ~CallCount() { SetFileCallHook({}); }
  CallCount(const CallCount&) = delete;
  CallCount& operator=(const CallCount&) = delete;
  int operator[](FileOp op) const { return calls_.count(op) != 0 ? calls_.at(op) : 0; }

 private:
  std::map<FileOp, int> calls_;
};

class StoreSessionTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    CreateStoreFile(kHed);
    CreateStoreFile(kArc);
    WriteRecord("first", 0, kHed, kArc);
    WriteRecord(std::string(700, 's'), 1, kHed, kArc);
  }
  static std::string Read(int32_t n) { return ReadRecord(n, kHed, kArc).text; }
};

TEST_F(StoreSessionTest, EachFileIsOpenedAndReadOnceHoweverOftenItsRecordsAreRead) {
  const StoreSession session;
  const CallCount calls;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(EntryCount(kHed), 2);
    ReadIndexEntry(kHed, 1);
    EXPECT_EQ(Read(1), std::string(700, 's') + std::string(316, ' '));
  }
  EXPECT_EQ(calls[FileOp::kOpen], 2);
  EXPECT_EQ(calls[FileOp::kRead], 3);  // the header whole, the record's two blocks
}

TEST_F(StoreSessionTest, WhatARunWritesIsReadBackInItAndAfterIt) {
  {
    const StoreSession session;
    EXPECT_EQ(Read(0), "first" + std::string(503, ' '));
    WriteRecord("second", 0, kHed, kArc);
    WriteRecord("third", 2, kHed, kArc);
    DeleteRecord(1, kHed, kArc);
    EXPECT_EQ(Read(0), "second" + std::string(502, ' '));
    EXPECT_EQ(Read(1), "third" + std::string(503, ' '));
    EXPECT_EQ(ReadRecord(2, kHed, kArc).result, -1);
  }
  EXPECT_EQ(Read(0), "second" + std::string(502, ' '));
  EXPECT_EQ(Read(1), "third" + std::string(503, ' '));
}

TEST_F(StoreSessionTest, FileReplacedOrRemovedInARunIsReadAnew) {
  Put("T.HED", Bytes(kHed));
  Put("T.ARC", Bytes(kArc));
  const StoreSession session;
  EXPECT_EQ(Read(0), "first" + std::string(503, ' '));
  WriteRecord("copied", 0, "T.HED", "T.ARC");
  CopyStoreFileNamed("T.HED", kHed);
  CopyStoreFileNamed("T.ARC", kArc);
  EXPECT_EQ(Read(0), "copied" + std::string(502, ' '));
  CreateStoreFile(kHed);
  EXPECT_EQ(EntryCount(kHed), 0);
  DeleteStoreFileNamed(kArc);
  EXPECT_EQ(FailureText([] { WriteRecord("lone", 0, kHed, kArc); }), Path(kArc) + kTextNotFound);
}

TEST_F(StoreSessionTest, AppendsAreSyncedOnceAtTheEndOverwritesAtOnce) {
  const CallCount calls;
  {
    const StoreSession session;
    for (int32_t n = 2; n < 12; ++n) WriteRecord("posting", n, kHed, kArc);
    EXPECT_EQ(calls[FileOp::kSync], 0);
    WriteRecord("over", 0, kHed, kArc);
    EXPECT_GT(calls[FileOp::kSync], 0) << "an overwrite is never left unsynced";
  }
  const int afterOverwrite = calls[FileOp::kSync];
  {
    const StoreSession session;
    WriteRecord("posting", 12, kHed, kArc);
  }
  EXPECT_EQ(calls[FileOp::kSync], afterOverwrite + 2) << "the header and the archive, once";
}

TEST_F(StoreSessionTest, TextTheStoreAlreadyHoldsIsNotWrittenAgain) {
  const std::string header = Bytes(kHed);
  const std::string archive = Bytes(kArc);
  const CallCount calls;
  WriteRecord(std::string(700, 's'), 1, kHed, kArc);
  EXPECT_EQ(calls[FileOp::kWrite], 0);
  EXPECT_EQ(calls[FileOp::kSync], 0);
  EXPECT_EQ(Bytes(kHed), header);
  EXPECT_EQ(Bytes(kArc), archive);
}

}  // namespace
}  // namespace tdw
