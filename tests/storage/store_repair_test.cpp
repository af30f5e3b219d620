// What start-up's repair makes of the files a crash can leave: a journal rolled back, the partial
// tail of a cut-off append cut, trailing entries pointing past the end of the archive dropped,
// temporary files removed. Stores that are damaged in any other way are left as they are.
#include "storage/store_repair.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/app_error.h"
#include "core/paths.h"
#include "storage/record_store.h"
#include "storage/store_file.h"
#include "storage/store_image.h"
#include "storage/store_journal.h"
#include "storage/store_test_fixture.h"

namespace tdw {
namespace {

using namespace std::string_literals;

using test::BlockImage;
using test::BlockPosition;
using test::EntryImage;
using test::HeaderImage;

constexpr const char* kHed = "R.HED";
constexpr const char* kArc = "R.ARC";

// The tests mostly put raw bytes in place of a written store, so a state that whole operations
// would not leave can be set up exactly.
class StoreRepairTest : public test::StoreTest {
 protected:
  void PutStore(const std::string& header, const std::string& archive) const {
    Put(kHed, header);
    Put(kArc, archive);
  }
  static void Repair() { RepairStore({kHed, kArc}); }
};

struct TailCase {
  const char* name;
  std::string header;
  std::string archive;
  // The defaults let rows for damage that must stay untouched leave these two out; there the input
  // itself is the expected result.
  std::string repairedHeader = {};
  std::string repairedArchive = {};
};

TEST_F(StoreRepairTest, WhatAnAppendCutOffByAPowerLossLeavesIsCut) {
  const std::string one = HeaderImage() + EntryImage(0, BlockPosition(0));
  const std::string two = one + EntryImage(0, BlockPosition(1));
  const std::string block0 = BlockImage("zero", 0);
  const std::string block1 = BlockImage("one", 0);
  // The link is 1537, one past the end of an archive of two blocks, which is 1536 bytes long.
  const std::string chained = BlockImage("one", BlockPosition(2));
  // In the first row three stray bytes make the header 521 bytes long, which EntryCount would
  // round to two entries (9 / 6 = 1.5). The archive loses just an incomplete block at its end: in
  // the row with the missing second block, the whole block stays although its entry is dropped.
  const std::vector<TailCase> cases = {
      {"partial entry", one + "\x00\x00\x01"s, HeaderImage() + block0, one, HeaderImage() + block0},
      {"partial block", one, HeaderImage() + block0 + block1.substr(0, 100), one,
       HeaderImage() + block0},
      {"entry whose block never arrived", two, HeaderImage() + block0, one, HeaderImage() + block0},
      {"entry whose second block never arrived", two, HeaderImage() + block0 + chained, one,
       HeaderImage() + block0 + chained},
      {"entry whose block arrived cut", two, HeaderImage() + block0 + block1.substr(0, 300), one,
       HeaderImage() + block0},
      {"whole store", two, HeaderImage() + block0 + block1, two, HeaderImage() + block0 + block1},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.name);
    PutStore(c.header, c.archive);
    Repair();
    EXPECT_EQ(Bytes(kHed), c.repairedHeader);
    EXPECT_EQ(Bytes(kArc), c.repairedArchive);
    // Record 0 lies before the cut in these rows, so it must still read as 4 letters and 504
    // spaces.
    EXPECT_EQ(ReadRecord(0, kHed, kArc).text, "zero" + std::string(504, ' '));
  }
}

TEST_F(StoreRepairTest, OtherDamageIsLeftForTheOperationsToRefuse) {
  const std::string block0 = BlockImage("zero", 0);
  // Position 521 lies inside the first block, and the loop stays within the archive. Position 2561
  // is past the end, but dropping that entry would move the sound one behind it from number 1 to
  // 0.
  const std::vector<TailCase> cases = {
      {"link into the middle of a block", HeaderImage() + EntryImage(0, BlockPosition(0) + 8),
       HeaderImage() + block0},
      {"chain that loops", HeaderImage() + EntryImage(0, BlockPosition(0)),
       HeaderImage() + BlockImage("loop", BlockPosition(0))},
      {"entry past the end before a sound one",
       HeaderImage() + EntryImage(0, BlockPosition(4)) + EntryImage(0, BlockPosition(0)),
       HeaderImage() + block0},
      {"header cut inside its fixed part", HeaderImage().substr(0, 100), HeaderImage() + block0},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.name);
    PutStore(c.header, c.archive);
    Repair();
    EXPECT_EQ(Bytes(kHed), c.header);
    EXPECT_EQ(Bytes(kArc), c.archive);
  }
}

TEST_F(StoreRepairTest, JournalWithoutItsStoreIsRemovedAndStoresAreFoundByAnyOfTheirFiles) {
  Put("A.HED", HeaderImage());
  Put("A.ARC", HeaderImage());
  Put("B.JNL", "left by a deletion");
  Put("C.ARC", HeaderImage());
  Put("notes.txt", "not a store");
  // B and C are found by a single file and the other names are derived from it, so a name in the
  // result does not mean that the file exists.
  const std::vector<StoreNames> stores = StoresInDataDir();
  ASSERT_EQ(stores.size(), 3u);
  EXPECT_EQ(stores[0].header, "A.HED");
  EXPECT_EQ(stores[1].archive, "B.ARC");
  EXPECT_EQ(stores[2].header, "C.HED");
  for (const StoreNames& store : stores) RepairStore(store);
  EXPECT_FALSE(StoreFileExists(Path("B.JNL")));
  EXPECT_EQ(Bytes("C.ARC"), HeaderImage());
}

// An overwrite that fails on a full disk, and whose rollback fails too while the disk is still
// full, leaves its journal; once there is room, the rollback of what the process left is made
// then, not at the next start.
TEST_F(StoreRepairTest, AJournalAFailedRollbackLeftIsRolledBackOnceThereIsRoom) {
  CreateStoreFile(kHed);
  CreateStoreFile(kArc);
  WriteRecord("a", 0, kHed, kArc);
  WriteRecord("b", 1, kHed, kArc);
  const std::string header = Bytes(kHed);
  const std::string archive = Bytes(kArc);
  const std::string journal = JournalNameFor(kHed);
  bool full = true;
  // The fault covers one call, so the hook sets it again at each write while `full` holds, and the
  // rollback's writes fail as well. The journal's own writes are let through, or there would be
  // nothing to roll back from later.
  SetFileCallHook([&](FileOp op, const std::string& path) {
    if (full && op == FileOp::kWrite && !path.ends_with(journal)) InjectFileFault(op, 1, ENOSPC);
  });
  EXPECT_THROW(WriteRecord("a longer record", 0, kHed, kArc), AppError);
  full = false;
  // The hook refers to the local `full`, so it has to go before the test ends. Clearing the fault
  // after it drops one that is still waiting.
  SetFileCallHook({});
  ClearFileFault();
  ASSERT_TRUE(FileExists(DataDir + journal)) << "the rollback could not be made";

  // No store is named here: the process itself has to know which one its failed rollback left.
  RollBackMarkedStores();
  EXPECT_FALSE(FileExists(DataDir + journal));
  EXPECT_EQ(Bytes(kHed), header);
  EXPECT_EQ(Bytes(kArc), archive);
}

TEST_F(StoreRepairTest, TemporaryFilesOfStoreFilesAreRemovedAndNothingElse) {
  // A temporary name keeps the dot and two letters of the extension before the ~, so "other~" does
  // not count as one.
  for (const char* name : {"MSGa.HE~", "MSGa.AR~", "other~", "MSGb.HED"}) Put(name, "x");
  RemoveTemporaryStoreFiles();
  EXPECT_FALSE(StoreFileExists(Path("MSGa.HE~")));
  EXPECT_FALSE(StoreFileExists(Path("MSGa.AR~")));
  EXPECT_TRUE(StoreFileExists(Path("other~")));
  EXPECT_TRUE(StoreFileExists(Path("MSGb.HED")));
}

TEST(StoreJournalTest, OnlyAWholeJournalIsRead) {
  // The sizes fit a store of three entries (512 + 3 * 6 = 530) and two blocks (1536). Region
  // offsets count from 0: 1024 starts the second block, whose position in an entry would be 1025.
  const StoreJournal journal{"X.HED",
                             "X.ARC",
                             530,
                             1536,
                             {{StoreFileKind::kHeader, 512, "abcdef"},
                              {StoreFileKind::kArchive, 1024, std::string(512, 'z')}}};
  const std::string bytes = JournalBytes(journal);
  const std::optional<StoreJournal> read = JournalFromBytes(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->headerName, "X.HED");
  EXPECT_EQ(read->archiveSize, 1536);
  ASSERT_EQ(read->regions.size(), 2u);
  EXPECT_EQ(read->regions[1].offset, 1024);
  EXPECT_EQ(read->regions[1].bytes, std::string(512, 'z'));
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_FALSE(JournalFromBytes(bytes.substr(0, cut))) << "cut after " << cut << " bytes";
  }
  std::string flipped = bytes;
  // The length is right this time, so the changed bit has to be noticed from the content.
  flipped[40] ^= 1;
  EXPECT_FALSE(JournalFromBytes(flipped));
}

TEST(StoreJournalTest, NamedAfterItsStoreBesideIt) {
  // Both files of a store lead to the same journal. Just the last extension is replaced, and a
  // name without one gets .JNL added.
  EXPECT_EQ(JournalNameFor("MSGabc.HED"), "MSGabc.JNL");
  EXPECT_EQ(JournalNameFor("MSGabc.ARC"), "MSGabc.JNL");
  EXPECT_EQ(JournalNameFor("MSGa.HED.HED"), "MSGa.HED.JNL");
  EXPECT_EQ(JournalNameFor("plain"), "plain.JNL");
}

}  // namespace
}  // namespace tdw
