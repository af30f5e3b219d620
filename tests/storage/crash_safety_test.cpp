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

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << (entry.deleted ? "deleted " : "live ") << entry.result << " \""
       << entry.text.substr(0, 20) << (entry.text.size() > 20 ? "…" : "") << "\" ("
       << entry.text.size() << " bytes)";
}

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

struct Scenario {
  const char* name;
  std::function<void()> prepare;  // on a new, empty store
  std::function<void()> action;
};

std::vector<Scenario> Scenarios() {
  const auto write = [](const std::string& text, int32_t n) { WriteRecord(text, n, kHed, kArc); };
  return {
      {"a new record of three blocks",
       [=] {
         write("a", 0);
         write("b", 1);
       },
       [=] { write(Text('n', 1200), 2); }},
      {"a two-block posting over a one-block notice, its second block apart from the first",
       [=] {
         write("posting", 0);
         write("notice", 1);
         write("deleted", 2);
         DeleteRecord(2, kHed, kArc);
       },
       [=] { write(Text('p', 900), 1); }},
      {"a two-block record rewritten with another two-block text",
       [=] { write(Text('a', 900), 0); }, [=] { write(Text('b', 700), 0); }},
      {"a three-block record cut to one",
       [=] {
         write(Text('a', 1200), 0);
         write("b", 1);
       },
       [=] { write("short", 0); }},
      {"the first of three records deleted",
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
    ASSERT_NE(before_, after_);
  }

  static void Run(const Scenario& scenario, bool inSession) {
    if (!inSession) return scenario.action();
    const StoreSession session;
    scenario.action();
  }

  static std::string Files() { return Bytes(kHed) + "|" + Bytes(kArc); }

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
    EXPECT_EQ((Bytes(kHed).size() - 512) % 6, 0u);
    EXPECT_EQ((Bytes(kArc).size() - 512) % 512, 0u);
  }

  Records before_;
  Records after_;
  std::string beforeFiles_;
  std::string afterFiles_;
};

TEST_F(CrashSafetyTest, FailureAtAnyCallLeavesTheOldRecordsExactly) {
  for (const bool inSession : {false, true}) {
    for (const Scenario& scenario : Scenarios()) {
      Expect(scenario, inSession);
      for (const int err : {ENOSPC, EIO}) {
        for (int call = 1;; ++call) {
          SCOPED_TRACE(std::string(scenario.name) + (inSession ? ", in a session" : "") +
                       ", errno " + std::to_string(err) + " at call " + std::to_string(call));
          Prepare(scenario);
          InjectFileFault(FileOp::kAny, call, err);
          bool failed = false;
          try {
            Run(scenario, inSession);
          } catch (const AppError&) {
            failed = true;
          }
          ClearFileFault();
          EXPECT_TRUE(StrayFiles().empty());
          if (!failed) {
            EXPECT_EQ(Files(), afterFiles_);
            break;
          }
          // A failing close or folder sync can come after the new record was complete.
          const std::string files = Files();
          EXPECT_TRUE(files == beforeFiles_ || files == afterFiles_);
          if (files == beforeFiles_) Run(scenario, inSession);
          EXPECT_EQ(ReadAll(), after_);
        }
      }
    }
  }
}

TEST_F(CrashSafetyTest, CrashAtAnyCallLeavesTheOldRecordsOrTheNewOnes) {
  for (const bool inSession : {false, true}) {
    for (const Scenario& scenario : Scenarios()) {
      Expect(scenario, inSession);
      for (int call = 1;; ++call) {
        SCOPED_TRACE(std::string(scenario.name) + (inSession ? ", in a session" : "") +
                     ", crash before call " + std::to_string(call));
        Prepare(scenario);
        const test::CrashOutcome outcome =
            test::RunCrashingAt(call, [&] { Run(scenario, inSession); });
        ASSERT_NE(outcome, test::CrashOutcome::kFailed);
        RepairStore({kHed, kArc});
        EXPECT_TRUE(StrayFiles().empty());
        ExpectWholeFiles();
        const Records records = ReadAll();
        EXPECT_TRUE(records == before_ || records == after_);
        if (outcome == test::CrashOutcome::kFinished) {
          EXPECT_EQ(Files(), afterFiles_);
          break;
        }
        if (records == before_) Run(scenario, inSession);
        EXPECT_EQ(ReadAll(), after_);
      }
    }
  }
}

TEST_F(CrashSafetyTest, InterruptedOverwriteIsRolledBackByTheNextWriteButNotByAReader) {
  const Scenario& scenario = Scenarios()[1];  // the posting over the notice
  Expect(scenario, false);
  // The crash comes once the new block is in place and before the journal is gone.
  bool interrupted = false;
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
  WriteRecord("next", 2, kHed, kArc);
  EXPECT_FALSE(StoreFileExists(Path(JournalNameFor(kHed))));
  Records expected = before_;
  expected[2] = {false, 0, "next" + std::string(504, ' ')};
  EXPECT_EQ(ReadAll(), expected);
}

TEST_F(CrashSafetyTest, CreatingAStoreFileLeavesTheOldFileOrTheNewOne) {
  const std::string fresh = test::HeaderImage();
  for (int call = 1;; ++call) {
    SCOPED_TRACE(call);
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
    std::filesystem::remove(Path("D.ARC"));
    const test::CrashOutcome outcome =
        test::RunCrashingAt(call, [] { CopyStoreFileNamed(kArc, "D.ARC"); });
    ASSERT_NE(outcome, test::CrashOutcome::kFailed);
    EXPECT_TRUE(!StoreFileExists(Path("D.ARC")) || Bytes("D.ARC") == whole);
    RemoveTemporaryStoreFiles();
    if (outcome == test::CrashOutcome::kFinished) break;
  }
  EXPECT_EQ(Bytes("D.ARC"), whole);
}

}  // namespace
}  // namespace tdw
