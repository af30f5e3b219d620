// What a crash or a failing call at any point of a store operation leaves: the old record or the
// new one, never a mix, never a link to a block that is not there. Every call of the file layer
// is a point: the operation fails there (full disk, device error), or its process dies there.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "storage/record_store.h"
#include "storage/store_file.h"
#include "storage/store_journal.h"
#include "storage/store_repair.h"
#include "storage/store_session.h"
#include "storage/store_test_fixture.h"
#include "support/crash_points.h"

namespace tdw {
namespace {

constexpr const char* kHed = "C.HED";
constexpr const char* kArc = "C.ARC";

// Every entry of the store as the operations see it.
struct Entry {
  bool deleted;
  int16_t result;
  std::string text;
  bool operator==(const Entry&) const = default;
};
using Records = std::vector<Entry>;

// GoogleTest finds this by argument-dependent lookup when a comparison fails. Cutting the text to
// 20 bytes and giving its length keeps records of 1200 bytes readable.
void PrintTo(const Entry& entry, std::ostream* out) {
  *out << (entry.deleted ? "deleted " : "live ") << entry.result << " \""
       << entry.text.substr(0, 20) << (entry.text.size() > 20 ? "…" : "") << "\" ("
       << entry.text.size() << " bytes)";
}

// Deleted entries are read as well, so their texts are compared too. A broken link makes
// ReadRecord throw, which fails the test instead of passing as a difference.
Records ReadAll() {
  Records records;
  const int32_t count = EntryCount(kHed);
  for (int32_t n = 0; n < count; ++n) {
    const RecordRead read = ReadRecord(n, kHed, kArc);
    records.push_back({ReadIndexEntry(kHed, n).deleted != kEntryLive, read.result, read.text});
  }
  return records;
}

std::string Text(char c, size_t length) { return std::string(length, c); }

// Both functions run again for every point of a sweep, so they must give the same result each time
// from an empty store.
struct Scenario {
  const char* id;                 // the test's name
  std::function<void()> prepare;  // on a new, empty store
  std::function<void()> action;
};

std::vector<Scenario> Scenarios() {
  // A block holds 508 bytes of text, so the lengths below set the number of blocks: 600, 700 and
  // 900 bytes need two, 1200 needs three (508 + 508 + 184). The lambdas that use this one capture
  // it by copy because they outlive this function.
  const auto write = [](const std::string& text, int32_t n) { WriteRecord(text, n, kHed, kArc); };
  return {
      {"NewRecordOfThreeBlocks",
       [=] {
         write("a", 0);
         write("b", 1);
       },
       [=] { write(Text('n', 1200), 2); }},
      {"TwoBlockPostingOverANoticeItsSecondBlockApart",
       [=] {
         // Record 2 takes the block after record 1's, so when record 1 grows to 900 bytes its
         // second block cannot directly follow its first.
         write("posting", 0);
         write("notice", 1);
         write("deleted", 2);
         DeleteRecord(2, kHed, kArc);
       },
       [=] { write(Text('p', 900), 1); }},
      {"TwoBlockRecordRewrittenWithAnotherTwoBlockText", [=] { write(Text('a', 900), 0); },
       [=] { write(Text('b', 700), 0); }},
      {"ThreeBlockRecordCutToOne",
       [=] {
         write(Text('a', 1200), 0);
         write("b", 1);
       },
       [=] { write("short", 0); }},
      {"FirstOfThreeRecordsDeleted",
       [=] {
         write("a", 0);
         write(Text('b', 600), 1);
         write("c", 2);
       },
       [] { DeleteRecord(0, kHed, kArc); }},
  };
}

class CrashSafetyTest : public test::StoreTest {
 protected:
  void Prepare(const Scenario& scenario) {
    // Removing the whole folder also removes any journal or temporary file that the previous pass
    // left, which could otherwise change the next one.
    std::filesystem::remove_all(DataDir);
    std::filesystem::create_directories(DataDir);
    CreateStoreFile(kHed);
    CreateStoreFile(kArc);
    scenario.prepare();
  }

  // The records before and after the operation, and the files after it, from a run that nothing
  // stopped.
  void Expect(const Scenario& scenario, bool inSession) {
    Prepare(scenario);
    before_ = ReadAll();
    beforeFiles_ = Files();
    Run(scenario, inSession);
    after_ = ReadAll();
    afterFiles_ = Files();
    // If the action changed nothing, the later checks for old or new records could not tell the
    // two apart.
    ASSERT_NE(before_, after_);
  }

  static void Run(const Scenario& scenario, bool inSession) {
    if (!inSession) return scenario.action();
    // The session lives until this function returns, so the file calls it makes on closing belong
    // to the run and are swept too.
    const StoreSession session;
    scenario.action();
  }

  static std::string Files() { return Bytes(kHed) + "|" + Bytes(kArc); }

  // Anything beside the two store files counts as stray, a journal or a temporary file included.
  static std::vector<std::string> StrayFiles() {
    std::vector<std::string> strays;
    for (const auto& file : std::filesystem::directory_iterator(DataDir)) {
      const std::string name = file.path().filename().string();
      if (name != kHed && name != kArc) strays.push_back(name);
    }
    return strays;
  }

  // Whole files: index entries and blocks, nothing cut in the middle.
  static void ExpectWholeFiles() {
    // Both files start with a 512-byte header. Index entries of 6 bytes follow in one, blocks of
    // 512 bytes in the other: three entries make 512 + 18 = 530 bytes.
    EXPECT_EQ((Bytes(kHed).size() - 512) % 6, 0u);
    EXPECT_EQ((Bytes(kArc).size() - 512) % 512, 0u);
  }

  Records before_;
  Records after_;
  std::string beforeFiles_;
  std::string afterFiles_;
};

// Each scenario, alone or inside a store session (appends synced at its end).
struct SweepCase {
  size_t scenario;
  bool inSession;
};

void PrintTo(const SweepCase& sweep, std::ostream* out) {
  *out << Scenarios()[sweep.scenario].id << (sweep.inSession ? " in a session" : "");
}

class CrashSweepTest : public CrashSafetyTest, public ::testing::WithParamInterface<SweepCase> {
 protected:
  const Scenario& Current() const { return scenarios_[GetParam().scenario]; }
  bool InSession() const { return GetParam().inSession; }

 private:
  // Kept as a member because Current returns a reference into it; each call of Scenarios builds a
  // new vector.
  std::vector<Scenario> scenarios_ = Scenarios();
};

TEST_P(CrashSweepTest, FullDiskAtAnyCallLeavesTheOldFilesExactly) {
  Expect(Current(), InSession());
  // The number of file calls need not be known. Once call exceeds it, the fault is not reached,
  // the run succeeds and the loop ends: an operation of 12 calls ends the sweep at 13.
  for (int call = 1;; ++call) {
    SCOPED_TRACE("ENOSPC at call " + std::to_string(call));
    Prepare(Current());
    // Set after Prepare, so that the fault hits the operation and not the building of the store.
    InjectFileFault(FileOp::kAny, call, ENOSPC);
    bool failed = false;
    try {
      Run(Current(), InSession());
    } catch (const AppError& e) {
      EXPECT_EQ(e.number, kErrDiskFull);
      failed = true;
    }
    // Must come before the checks and the second run, which use the store again and have to work
    // undisturbed.
    ClearFileFault();
    EXPECT_TRUE(StrayFiles().empty());
    if (!failed) {
      EXPECT_EQ(Files(), afterFiles_);
      break;
    }
    // A reported failure must restore the files byte for byte, without a repair. The second run
    // then shows that the failure left nothing behind in this process that blocks or changes the
    // operation.
    EXPECT_EQ(Files(), beforeFiles_);
    Run(Current(), InSession());
    EXPECT_EQ(Files(), afterFiles_);
  }
}

TEST_P(CrashSweepTest, CrashAtAnyCallLeavesTheOldRecordsOrTheNewOnes) {
  Expect(Current(), InSession());
  for (int call = 1;; ++call) {
    SCOPED_TRACE("crash before call " + std::to_string(call));
    Prepare(Current());
    const test::CrashOutcome outcome =
        test::RunCrashingAt(call, [&] { Run(Current(), InSession()); });
    ASSERT_NE(outcome, test::CrashOutcome::kFailed);
    // After a crash, stray files and a half-done change are allowed until the repair has run, so
    // nothing is checked before it.
    RepairStore({kHed, kArc});
    EXPECT_TRUE(StrayFiles().empty());
    ExpectWholeFiles();
    const Records records = ReadAll();
    // Records are compared here, not bytes: the repaired files need not equal either saved image
    // as long as every record reads as old or new.
    EXPECT_TRUE(records == before_ || records == after_);
    if (outcome == test::CrashOutcome::kFinished) {
      EXPECT_EQ(Files(), afterFiles_);
      break;
    }
    // If the old records are back, the operation must still work on the repaired store. If the new
    // ones stand, it is already done.
    if (records == before_) Run(Current(), InSession());
    EXPECT_EQ(ReadAll(), after_);
  }
}

std::vector<SweepCase> SweepCases() {
  std::vector<SweepCase> cases;
  for (size_t s = 0; s < Scenarios().size(); ++s) {
    for (const bool inSession : {false, true}) cases.push_back({s, inSession});
  }
  return cases;
}

// GoogleTest allows only letters, digits and underscores in these names and needs each to be
// unique, hence the suffix without blanks.
INSTANTIATE_TEST_SUITE_P(Operations, CrashSweepTest, ::testing::ValuesIn(SweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                           std::string name = Scenarios()[info.param.scenario].id;
                           return name + (info.param.inSession ? "InASession" : "");
                         });

TEST_F(CrashSafetyTest, InterruptedOverwriteIsRolledBackByTheNextWriteButNotByAReader) {
  // Picked by position, so reordering Scenarios changes what this test covers.
  const Scenario scenario = Scenarios()[1];  // the posting over the notice
  Expect(scenario, false);
  // The crash comes once the new block is in place and before the journal is gone.
  bool interrupted = false;
  // Searches for the first crash point that leaves a journal beside changed files. If the
  // operation finishes before one is found, the assertion on kCrashed ends the test, so the loop
  // cannot run on forever.
  for (int call = 1; !interrupted; ++call) {
    Prepare(scenario);
    ASSERT_EQ(test::RunCrashingAt(call, [&] { Run(scenario, false); }),
              test::CrashOutcome::kCrashed);
    interrupted = StoreFileExists(Path(JournalNameFor(kHed))) && Files() != beforeFiles_;
  }
  const std::string torn = Files();
  try {
    ReadRecord(1, kHed, kArc);
  } catch (const AppError&) {
    // What it reads is the writer's business until the writer is done.
  }
  EXPECT_EQ(Files(), torn) << "a reader may run beside a writer: it repairs nothing";
  // Writing a different record is enough to trigger the rollback. Record 1 must read "notice"
  // again, although this call does not touch it.
  WriteRecord("next", 2, kHed, kArc);
  EXPECT_FALSE(StoreFileExists(Path(JournalNameFor(kHed))));
  Records expected = before_;
  // The deleted entry is live again, and its text is padded with blanks to a full block: 4 + 504 =
  // 508.
  expected[2] = {false, 0, "next" + std::string(504, ' ')};
  EXPECT_EQ(ReadAll(), expected);
}

TEST_F(CrashSafetyTest, CreatingAStoreFileLeavesTheOldFileOrTheNewOne) {
  const std::string fresh = test::HeaderImage();
  for (int call = 1;; ++call) {
    SCOPED_TRACE(call);
    // This scenario puts two records in the archive, so the old file differs from a fresh one,
    // which is a header alone.
    Prepare(Scenarios()[0]);
    const std::string old = Bytes(kArc);
    const test::CrashOutcome outcome = test::RunCrashingAt(call, [] { CreateStoreFile(kArc); });
    ASSERT_NE(outcome, test::CrashOutcome::kFailed);
    EXPECT_TRUE(Bytes(kArc) == old || Bytes(kArc) == fresh);
    RemoveTemporaryStoreFiles();
    EXPECT_TRUE(StrayFiles().empty());
    if (outcome == test::CrashOutcome::kFinished) break;
  }
}

TEST_F(CrashSafetyTest, CopyIsNeverSeenHalfMade) {
  Prepare(Scenarios()[3]);
  const std::string whole = Bytes(kArc);
  for (int call = 1;; ++call) {
    SCOPED_TRACE(call);
    // Each pass starts without a copy; one completed in an earlier pass would hide a copy that is
    // now missing or cut short.
    std::filesystem::remove(Path("D.ARC"));
    const test::CrashOutcome outcome =
        test::RunCrashingAt(call, [] { CopyStoreFileNamed(kArc, "D.ARC"); });
    ASSERT_NE(outcome, test::CrashOutcome::kFailed);
    // The target name may be absent or hold the complete file. A partial copy may exist only under
    // a temporary name, which the next call removes.
    EXPECT_TRUE(!StoreFileExists(Path("D.ARC")) || Bytes("D.ARC") == whole);
    RemoveTemporaryStoreFiles();
    if (outcome == test::CrashOutcome::kFinished) break;
  }
  EXPECT_EQ(Bytes("D.ARC"), whole);
}

}  // namespace
}  // namespace tdw
