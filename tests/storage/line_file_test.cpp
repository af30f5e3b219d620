// The side files kept as lines beside the histories (the unread state, the record of announced
// postings): read back as written, whatever a crash or a full disk left at any call of the file
// layer, and a line cut off at the end never read nor run into the next one.
#include "storage/line_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/digest.h"
#include "storage/seen_postings_file.h"
#include "storage/store_repair.h"
#include "storage/store_session.h"
#include "storage/store_test_fixture.h"
#include "storage/unread_state_file.h"
#include "support/crash_points.h"

namespace tdw {
namespace {

using Lines = std::optional<std::vector<std::string>>;

// The case tables and the expected bytes below spell this first line out in full, so a change here
// has to be made there too.
constexpr const char* kFormat = "Tidewell unread state 1";
// Also the file that holds the unread state of the site "site", which lets a later test put bytes
// here and read them with ReadUnreadState("site").
constexpr const char* kFile = "MSGsite.UNR";

class LineFileTest : public test::StoreTest {
 protected:
  // No value and an empty vector are different answers: the first for a file that is absent or
  // opens with another first line, the second for a good first line with no whole line after it.
  static Lines Read() { return ReadLineFile(Path(kFile), kFormat); }
  static std::vector<std::string> FilesLeft() {
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(DataDir)) {
      names.push_back(file.path().filename().string());
    }
    return names;
  }
};

TEST_F(LineFileTest, ReadsTheWholeLinesAfterItsFirstLine) {
  // The zeros are given with a length because a string made from the bare literal would end at the
  // first of them: 24 bytes of first line and newline, 2 of "a" and newline, 3 zeros, 29 in all.
  const struct {
    const char* name;
    std::optional<std::string> bytes;  // none: no file
    Lines lines;
  } cases[] = {
      {"no file", std::nullopt, std::nullopt},
      {"another format", "Tidewell unread state 2\nU 1 0000000000000001\n", std::nullopt},
      {"a first line cut off", "Tidewell unr", std::nullopt},
      {"the first line alone", "Tidewell unread state 1\n", std::vector<std::string>{}},
      {"two lines", "Tidewell unread state 1\na\nb c\n", std::vector<std::string>{"a", "b c"}},
      {"the last line cut off", "Tidewell unread state 1\na\nb c", std::vector<std::string>{"a"}},
      {"zeros a power cut left", std::string("Tidewell unread state 1\na\n\0\0\0", 29),
       std::vector<std::string>{"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path(kFile));
    if (c.bytes) Put(kFile, *c.bytes);
    EXPECT_EQ(Read(), c.lines);
  }
}

TEST_F(LineFileTest, AnAppendCutsALineCutOffBeforeItAndMakesAForeignFileAnew) {
  const struct {
    const char* name;
    std::optional<std::string> before;
    std::string after;
  } cases[] = {
      {"no file", std::nullopt, "Tidewell unread state 1\nnew\n"},
      {"whole lines", "Tidewell unread state 1\nold\n", "Tidewell unread state 1\nold\nnew\n"},
      {"a line cut off", "Tidewell unread state 1\nold\nhal",
       "Tidewell unread state 1\nold\nnew\n"},
      {"only the first line, cut off", "Tidewell un", "Tidewell unread state 1\nnew\n"},
      {"another format", "Something else\nx\n", "Tidewell unread state 1\nnew\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path(kFile));
    if (c.before) Put(kFile, *c.before);
    // Added straight after "hal", the new line would read back as "halnew", so the cut-off piece
    // has to go first. With a foreign first line the whole old content goes.
    AppendLines(Path(kFile), kFormat, {"new"});
    EXPECT_EQ(Bytes(kFile), c.after);
  }
}

// Each change, from the same file before it, and what reading gives before and after it.
struct Change {
  const char* name;
  std::optional<std::string> before;
  std::function<void()> change;
};

std::vector<Change> Changes() {
  const std::string file = "Tidewell unread state 1\nold 1\nold 2\n";
  return {
      {"an append that makes the file", std::nullopt,
       [] {
         AppendLines(DataDir + kFile, kFormat, {"new 1", "new 2"});
       }},
      {"an append", file,
       [] {
         AppendLines(DataDir + kFile, kFormat, {"new 1", "new 2"});
       }},
      {"an append after a line cut off", file + "cut",
       [] {
         AppendLines(DataDir + kFile, kFormat, {"new 1", "new 2"});
       }},
      {"an append that makes the file in a store session", std::nullopt,
       [] {
         // Ends with the lambda, after the append, so the syncs at the session's end belong to the
         // change and can be struck as well.
         StoreSession session;
         AppendLines(DataDir + kFile, kFormat, {"new 1", "new 2"});
       }},
      {"an append in a store session", file,
       [] {
         StoreSession session;
         AppendLines(DataDir + kFile, kFormat, {"new 1", "new 2"});
       }},
      {"a replacement", file, [] { ReplaceLineFile(DataDir + kFile, kFormat, {"new"}); }},
  };
}

class LineFileChangeTest : public LineFileTest {
 protected:
  void Prepare(const Change& change) {
    // The whole folder goes, not just the file, since a crashed run may have left a temporary file
    // that the next run would find.
    std::filesystem::remove_all(DataDir);
    std::filesystem::create_directories(DataDir);
    if (change.before) Put(kFile, *change.before);
  }
  // What reading gives before the change and after it.
  std::pair<Lines, Lines> Expected(const Change& change) {
    Prepare(change);
    const Lines before = Read();
    change.change();
    const Lines after = Read();
    // If both read the same, the "before or after" checks of the tests would pass without showing
    // anything.
    EXPECT_NE(before, after);
    return {before, after};
  }
};

TEST_F(LineFileChangeTest, ACrashAtAnyCallLeavesTheLinesBeforeOrAfter) {
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.name);
    const auto [before, after] = Expected(change);
    // No count of calls is written down: the number goes up until a run gets through without
    // reaching its crash point, so calls added to the file layer are covered by themselves.
    for (int call = 1;; ++call) {
      SCOPED_TRACE("crash before call " + std::to_string(call));
      Prepare(change);
      const test::CrashOutcome outcome = test::RunCrashingAt(call, change.change);
      ASSERT_NE(outcome, test::CrashOutcome::kFailed);
      RemoveTemporaryStoreFiles();
      for (const std::string& left : FilesLeft()) {
        EXPECT_EQ(left, kFile) << "no temporary file is left";
      }
      const Lines read = Read();
      EXPECT_TRUE(read == before || read == after);
      // The next change finds whole lines to add to.
      AppendLines(Path(kFile), kFormat, {"next"});
      // Without a file the append makes one, so the expected lines start from none: if the crash
      // came before the file was made, reading must then give just "next".
      Lines expected = read.value_or(std::vector<std::string>{});
      expected->push_back("next");
      EXPECT_EQ(Read(), expected);
      if (outcome == test::CrashOutcome::kFinished) break;
    }
  }
}

TEST_F(LineFileChangeTest, AFullDiskAtAnyCallFailsNamingTheFileAndLeavesTheLinesBeforeOrAfter) {
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.name);
    const auto [before, after] = Expected(change);
    for (int call = 1;; ++call) {
      SCOPED_TRACE("ENOSPC at call " + std::to_string(call));
      Prepare(change);
      InjectFileFault(FileOp::kAny, call, ENOSPC);
      std::string failure;
      try {
        change.change();
      } catch (const AppError& e) {
        failure = e.text;
      }
      // A fault the change never reached would still be waiting and could strike the reading
      // below.
      ClearFileFault();
      // No failure means the change made fewer calls than the fault's number. A fault swallowed on
      // the way would end up here too, and then the reading has to show the finished change all
      // the same.
      if (failure.empty()) {
        EXPECT_EQ(Read(), after);
        break;
      }
      EXPECT_EQ(failure, Path(kFile) + "への書き込み時にエラーが発生しました。");
      const Lines read = Read();
      EXPECT_TRUE(read == before || read == after);
    }
  }
}

// A poll makes a thousand of these files: in a store session each is made in place, with no
// temporary name and no sync of its own, and the session's end syncs it with its folder.
TEST_F(LineFileTest, AFileMadeInAStoreSessionIsWrittenInPlaceAndSyncedAtTheSessionsEnd) {
  std::vector<std::pair<FileOp, std::string>> calls;
  // The hook writes into the local list by reference, so it has to be taken off before the list
  // goes out of scope.
  SetFileCallHook([&](FileOp op, const std::string& path) { calls.emplace_back(op, path); });
  const auto count = [&](FileOp op, const std::string& path) {
    return std::count(calls.begin(), calls.end(), std::make_pair(op, path));
  };
  {
    const StoreSession session;
    AppendLines(Path(kFile), kFormat, {"new 1", "new 2"});
    EXPECT_EQ(count(FileOp::kWrite, Path(kFile)), 1);
    for (const FileOp op : {FileOp::kSync, FileOp::kMove}) {
      EXPECT_TRUE(
          std::none_of(calls.begin(), calls.end(), [&](const auto& c) { return c.first == op; }));
    }
  }
  // Comes after the block, as the syncs at the session's end must still be recorded.
  SetFileCallHook({});
  EXPECT_EQ(count(FileOp::kSync, Path(kFile)), 1);
  EXPECT_EQ(count(FileOp::kSync, DataDir), 1);
  EXPECT_EQ(Bytes(kFile), "Tidewell unread state 1\nnew 1\nnew 2\n");
}

TEST_F(LineFileTest, TheUnreadStateIsTheLastLineOfEachPostingInTheOrderTheyCame) {
  const uint64_t a = TextDigest("a");
  const uint64_t b = TextDigest("b");
  Put(kFile,
      "Tidewell unread state 1\n"
      "U 100 " +
          DigestText(a) +
          "\n"
          "U 200 " +
          DigestText(b) +
          "\n"
          "R 100 " +
          DigestText(a) +
          "\n"
          "U -5 " +
          DigestText(b) +
          "\n"            // no time
          "U 300 0123\n"  // no digest
          "X 300 " +
          DigestText(b) +
          "\n"  // no state
          "U 3x0 " +
          DigestText(b) +
          "\n"  // no number
          "R 200 " +
          DigestText(b) + " more\n");
  const SiteArrivals state = ReadUnreadState("site");
  // The later R line marks a as read without moving it behind b. The last line would do the same
  // for b, but the extra word makes it unreadable, so b keeps its U line.
  EXPECT_EQ(state.arrivals, (std::vector<Arrival>{{100, a, true}, {200, b, false}}));
  // Counts the five unreadable lines with the three good ones, but not the first line of the file.
  EXPECT_EQ(state.fileLines, 8);

  AppendUnreadState("site", {{200, b, true}});
  EXPECT_TRUE(ReadUnreadState("site").arrivals.back().read);
  ReplaceUnreadState("site", {{200, b, true}});
  EXPECT_EQ(Bytes(kFile), "Tidewell unread state 1\nR 200 " + DigestText(b) + "\n");
}

TEST_F(LineFileTest, TheRecordOfAnnouncedPostingsIsItsDigestsInTheOrderWritten) {
  EXPECT_EQ(ReadSeenPostings("site"), std::nullopt) << "no record yet";
  AppendSeenPostings("site", {3, 1});
  AppendSeenPostings("site", {2});
  EXPECT_EQ(ReadSeenPostings("site"), (std::vector<uint64_t>{3, 1, 2}));
  EXPECT_EQ(Bytes("MSGsite.IDS"),
            "Tidewell seen postings 1\n0000000000000003\n0000000000000001\n0000000000000002\n");
  // Neither the text nor the sixteen capital Fs come back as a digest, while the good line before
  // them is kept.
  Put("MSGsite.IDS",
      "Tidewell seen postings 1\n0000000000000003\nnot a digest\nFFFFFFFFFFFFFFFF\n");
  EXPECT_EQ(ReadSeenPostings("site"), (std::vector<uint64_t>{3}));
}

}  // namespace
}  // namespace tdw
