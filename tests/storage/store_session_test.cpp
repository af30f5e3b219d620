// A store session keeps the stores open for a run: each file is opened and read once however many
// records are read, what the run writes is read back as written, a file replaced or removed is read
// anew, and appends are synced once, at the session's end, there or on a helper thread.
#include "storage/store_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "storage/record_store.h"
#include "storage/store_file.h"
#include "storage/store_test_fixture.h"
#include "support/held_sync.h"

namespace tdw {
namespace {

constexpr const char* kHed = "S.HED";
constexpr const char* kArc = "S.ARC";

// Counts the file layer's calls of each kind while it lives.
class CallCount {
 public:
  // The hook holds `this`, so the counter can't be copied and takes the hook out before it dies.
  // The map has no lock: use it where the file calls come from the test's own thread.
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

// Each test starts with two records, 0 in one block and 1 in two. A block holds 508 characters of
// text and reads come back filled up with spaces to whole blocks: "first" gives 5 + 503, the 700
// characters 700 + 316 = 2 * 508.
class StoreSessionTest : public test::StoreTest {
 protected:
  void SetUp() override {
    // DataDir must be set before the first store file is created.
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
  // The setup's own writes come before the counter, so the counts start from nothing; after the
  // first round of the loop the other nineteen should add no call.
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
    // Deleting record 1 moves "third" from 2 down to 1, so number 2 is then past the end and reads
    // as -1.
    DeleteRecord(1, kHed, kArc);
    EXPECT_EQ(Read(0), "second" + std::string(502, ' '));
    EXPECT_EQ(Read(1), "third" + std::string(503, ' '));
    EXPECT_EQ(ReadRecord(2, kHed, kArc).result, -1);
  }
  // The session is closed here, so these reads show what reached the files, not what it kept open.
  EXPECT_EQ(Read(0), "second" + std::string(502, ' '));
  EXPECT_EQ(Read(1), "third" + std::string(503, ' '));
}

TEST_F(StoreSessionTest, FileReplacedOrRemovedInARunIsReadAnew) {
  Put("T.HED", Bytes(kHed));
  Put("T.ARC", Bytes(kArc));
  const StoreSession session;
  // This read makes the session hold both S files, so the copies below replace files it has
  // already read.
  EXPECT_EQ(Read(0), "first" + std::string(503, ' '));
  WriteRecord("copied", 0, "T.HED", "T.ARC");
  CopyStoreFileNamed("T.HED", kHed);
  CopyStoreFileNamed("T.ARC", kArc);
  EXPECT_EQ(Read(0), "copied" + std::string(502, ' '));
  CreateStoreFile(kHed);
  EXPECT_EQ(EntryCount(kHed), 0);
  DeleteStoreFileNamed(kArc);
  EXPECT_EQ(FailureText([] { WriteRecord("lone", 0, kHed, kArc); }),
            Tr(kTextNotFound, {Path(kArc)}));
}

TEST_F(StoreSessionTest, AppendsAreSyncedOnceAtTheEndOverwritesAtOnce) {
  const CallCount calls;
  {
    const StoreSession session;
    // Records 0 and 1 exist from the setup, so 2 to 11 are ten appends.
    for (int32_t n = 2; n < 12; ++n) WriteRecord("posting", n, kHed, kArc);
    EXPECT_EQ(calls[FileOp::kSync], 0);
    WriteRecord("over", 0, kHed, kArc);
    EXPECT_GT(calls[FileOp::kSync], 0) << "an overwrite is never left unsynced";
  }
  // Taken after the session has closed, so a sync made at its end is in the base count and the
  // next session's lone append accounts for the two more.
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

TEST_F(StoreSessionTest, EndSyncsOnAHelperThreadWhileItsOwnerGoesOn) {
  // Declared before the session so that it outlives it: the helper's calls still go through this
  // hook while the session closes.
  test::HeldSync held;
  std::atomic<bool> told = false;
  {
    StoreSession session;
    WriteRecord("posting", 2, kHed, kArc);
    session.End([&] { told = true; });
    EXPECT_FALSE(InStoreSession()) << "closed from its end on";
    EXPECT_FALSE(session.Synced()) << "the helper's sync is held";
    EXPECT_EQ(Read(2), "posting" + std::string(501, ' ')) << "read through files of its own";
    // Must come before the scope ends: the callback and the helper's calls are checked right after
    // it, so closing has to wait for the helper, which would otherwise sit out its 10 seconds.
    held.Release();
  }
  EXPECT_TRUE(held.ReleasedInTime()) << "the owner waited for the sync it was to go on beside";
  EXPECT_TRUE(told);
  EXPECT_EQ(held.HelperCalls(), 6) << "the archive and the header opened, synced and closed";
  EXPECT_EQ(held.FirstUiCall(FileOp::kSync, Path(kArc)), -1);
}

TEST_F(StoreSessionTest, NothingToSyncEndsAtOnce) {
  for (const bool inner : {false, true}) {
    SCOPED_TRACE(inner ? "an inner session" : "nothing appended");
    // Declared before `session` so that it closes after it; the inner session leaves its append to
    // this one and so has nothing to sync itself.
    std::optional<StoreSession> outer;
    if (inner) outer.emplace();
    StoreSession session;
    if (inner) WriteRecord("posting", 2, kHed, kArc);
    bool told = false;
    session.End([&] { told = true; });
    EXPECT_TRUE(session.Synced());
    EXPECT_FALSE(told);
    EXPECT_EQ(InStoreSession(), inner);
  }
}

TEST_F(StoreSessionTest, OverwriteWhileTheEndsSyncRunsSyncsTheSessionsAppendsBeforeItsJournal) {
  test::HeldSync held;
  {
    StoreSession session;
    WriteRecord("posting", 2, kHed, kArc);
    session.End({});
    DeleteRecord(0, kHed, kArc);  // in a history window, while the helper's sync is held
    held.Release();
  }
  ASSERT_TRUE(held.ReleasedInTime());
  // Positions run over all the user-interface thread's calls since the hook was installed, so the
  // sync of one file can be compared with the opening of another.
  const int journal = held.FirstUiCall(FileOp::kOpen, Path("S.JNL"));
  ASSERT_GE(journal, 0);
  for (const char* name : {kArc, kHed}) {
    SCOPED_TRACE(name);
    const int sync = held.FirstUiCall(FileOp::kSync, Path(name));
    EXPECT_GE(sync, 0);
    EXPECT_LT(sync, journal) << "a power cut could leave a journal naming sizes never written";
  }
  EXPECT_EQ(Read(0), std::string(700, 's') + std::string(316, ' '));
  EXPECT_EQ(Read(1), "posting" + std::string(501, ' '));
}

}  // namespace
}  // namespace tdw
