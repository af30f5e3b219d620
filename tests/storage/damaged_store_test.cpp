// Store files that this program never writes: damaged links and sizes fail with a text naming
// the file, at once, without writing anything, while the sound records stay readable.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "storage/record_store.h"
#include "storage/store_image.h"
#include "storage/store_test_fixture.h"

namespace tdw {
namespace {

using test::BlockImage;
using test::BlockPosition;
using test::EntryImage;
using test::HeaderImage;

constexpr const char* kHed = "D.HED";
constexpr const char* kArc = "D.ARC";

// Both strings are the complete contents of a file. damagedFile is the one the error text must
// name, which need not be the file whose links are followed first.
struct DamageCase {
  const char* name;
  std::string header;
  std::string archive;
  const char* damagedFile;
};

// Record 0 is damaged; record 1 (block 0 of every archive below) is sound.
std::vector<DamageCase> DamageCases() {
  const std::string sound = BlockImage("ok", 0);
  // The argument is where record 0's chain begins, the part that varies; record 1 always begins at
  // block 0.
  const auto header = [](int32_t first) {
    return HeaderImage() + EntryImage(0, first) + EntryImage(0, BlockPosition(0));
  };
  // The second argument of BlockImage is the position of the next block, and 0 ends the chain. In
  // the first case record 0 runs from block 1 to 2 and back to 1, so a reader without a loop check
  // would never finish. Other links point to a missing block, below the first block, or 8 bytes
  // into block 0, where no block starts.
  return {
      {"chain loops", header(BlockPosition(1)),
       HeaderImage() + sound + BlockImage("x", BlockPosition(2)) +
           BlockImage("y", BlockPosition(1)),
       kArc},
      {"chain loops on itself", header(BlockPosition(1)),
       HeaderImage() + sound + BlockImage("x", BlockPosition(1)), kArc},
      {"link past the end", header(BlockPosition(1)),
       HeaderImage() + sound + BlockImage("x", BlockPosition(2)), kArc},
      {"link into the header", header(BlockPosition(1)),
       HeaderImage() + sound + BlockImage("x", 100), kArc},
      {"link inside a block", header(BlockPosition(1)),
       HeaderImage() + sound + BlockImage("x", BlockPosition(0) + 8) + BlockImage("y", 0), kArc},
      {"negative link", header(BlockPosition(1)), HeaderImage() + sound + BlockImage("x", -513),
       kArc},
      {"entry past the end", header(BlockPosition(5)), HeaderImage() + sound, kArc},
      {"last block cut short", header(BlockPosition(1)),
       HeaderImage() + sound + BlockImage("x", 0).substr(0, 300), kArc},
      {"header of a wrong size", header(BlockPosition(0)) + "xyz", HeaderImage() + sound, kHed},
      {"header shorter than its header", HeaderImage().substr(0, 100), HeaderImage() + sound, kHed},
  };
}

class DamagedStoreTest : public test::StoreTest {};

TEST_F(DamagedStoreTest, ReadingFailsAndNamesTheFile) {
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    Put(kHed, c.header);
    Put(kArc, c.archive);
    EXPECT_EQ(FailureText([] { ReadRecord(0, kHed, kArc); }),
              Path(c.damagedFile) + "のデータが破損しています。");
    // Record 1 is tried only when the archive is at fault. A header of the wrong size makes every
    // read fail, even of an entry that is itself sound.
    if (std::string(c.damagedFile) == kArc) {
      // A one-block record comes back as 508 characters: the two stored ones and 506 blanks.
      EXPECT_EQ(ReadRecord(1, kHed, kArc).text, "ok" + std::string(506, ' '));
    }
  }
}

TEST_F(DamagedStoreTest, StoreCheckFindsWhatAnyReaderOrWriterWouldMeet) {
  // These two extra cases stay out of the shared list because reading record 0 succeeds in both;
  // only the full check objects.
  std::vector<DamageCase> cases = DamageCases();
  const std::string sound = BlockImage("ok", 0);
  cases.push_back({"archive of a wrong size", HeaderImage() + EntryImage(0, BlockPosition(0)),
                   HeaderImage() + sound + "tail", kArc});
  // Writing at a deleted entry follows its chain, so the check follows it too.
  cases.push_back({"deleted entry's chain past the end",
                   HeaderImage() + EntryImage(0, BlockPosition(0)) + EntryImage(-1, 99999),
                   HeaderImage() + sound, kArc});
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kHed, c.header);
    Put(kArc, c.archive);
    EXPECT_EQ(FailureText([] { CheckRecordStore(kHed, kArc); }),
              Path(c.damagedFile) + "のデータが破損しています。");
  }
}

TEST_F(DamagedStoreTest, StoreCheckPassesSoundStoresAndNamesAMissingFile) {
  // Three sound entries: one with a block, one with position 0 and so no chain, and a deleted one
  // whose old block is still there.
  Put(kHed, HeaderImage() + EntryImage(0, BlockPosition(0)) + EntryImage(0, 0) +
                EntryImage(-1, BlockPosition(1)));
  Put(kArc, HeaderImage() + BlockImage("ok", 0) + BlockImage("old", 0));
  // A sound store is passed silently, so there is nothing to compare; an error raised here would
  // fail the test.
  CheckRecordStore(kHed, kArc);
  std::remove(Path(kArc).c_str());
  EXPECT_EQ(FailureText([] { CheckRecordStore(kHed, kArc); }), Path(kArc) + "が見つかりません。");
}

TEST_F(DamagedStoreTest, WritingOverADamagedChainWritesNothing) {
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    Put(kHed, c.header);
    Put(kArc, c.archive);
    // 0 overwrites the damaged record, and 2 is the first number after the two entries, so it
    // appends.
    for (const int32_t n : {0, 2}) {
      if (n == 2 && std::string(c.damagedFile) == kArc) continue;  // a new record needs no chain
      // 2000 characters need four blocks of 508, more than any chain here has, so the writer must
      // follow the old chain to its end before it can add blocks.
      EXPECT_EQ(FailureText([n] { WriteRecord(std::string(2000, 'w'), n, kHed, kArc); }),
                Path(c.damagedFile) + "のデータが破損しています。");
    }
    EXPECT_EQ(Bytes(kHed), c.header);
    EXPECT_EQ(Bytes(kArc), c.archive);
  }
}

TEST_F(DamagedStoreTest, DeletingFromAHeaderOfAWrongSizeWritesNothing) {
  // The entry itself is sound, 513 being the position of block 0; only the three extra bytes make
  // the file's size wrong.
  const std::string header = HeaderImage() + EntryImage(0, 513) + "xyz";
  Put(kHed, header);
  Put(kArc, HeaderImage() + BlockImage("ok", 0));
  EXPECT_EQ(FailureText([] { DeleteRecord(0, kHed, kArc); }),
            Path(kHed) + "のデータが破損しています。");
  EXPECT_EQ(Bytes(kHed), header);
}

TEST_F(DamagedStoreTest, ArchiveOfAWrongSizeIsReadButNotExtended) {
  const std::string archive = HeaderImage() + BlockImage("ok", 0) + "tail";
  Put(kHed, HeaderImage() + EntryImage(0, 513));
  Put(kArc, archive);
  EXPECT_EQ(ReadRecord(0, kHed, kArc).text, "ok" + std::string(506, ' '));
  // Record 1 would need a new block at the end of the archive, where the 4 bytes of "tail" would
  // push it off the block boundary. Reading block 0 is not affected by them.
  EXPECT_EQ(FailureText([] { WriteRecord("new", 1, kHed, kArc); }),
            Path(kArc) + "のデータが破損しています。");
  EXPECT_EQ(Bytes(kArc), archive);
}

}  // namespace
}  // namespace tdw
