/*
 * Compares the record store's two files byte for byte with images built separately, and reads
 * records back. The header file holds 6-byte entries behind 512 fixed bytes, and an entry's
 * position leads to a chain of 512-byte blocks in the archive file. The tests write, delete or
 * damage records and then look at entries, blocks, result codes and failure texts. A record's
 * number is the index of its entry, so a deletion renumbers the live records behind it.
 */
#include "storage/record_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/cp932.h"
#include "storage/store_image.h"
#include "storage/store_test_fixture.h"

namespace tdw {
namespace {

using namespace std::string_literals;

using test::BlockImage;
using test::BlockPosition;
using test::EntryImage;
using test::HeaderImage;

constexpr const char* kHed = "T.HED";
constexpr const char* kArc = "T.ARC";

// Starts with both files holding just their headers. The helpers fix the file names and are
// static, so the captureless lambdas given to FailureText can call them.
class RecordStoreTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    CreateStoreFile(kHed);
    CreateStoreFile(kArc);
  }
  static void Write(const std::string& text, int32_t n) { WriteRecord(text, n, kHed, kArc); }
  static RecordRead Read(int32_t n) { return ReadRecord(n, kHed, kArc); }
  // The offset is 0-based, so block 1 starts at byte 1024, while the position stored for it in an
  // entry or link is 1025.
  static std::string Block(int k) { return Bytes(kArc).substr(512 + 512 * k, 512); }
};

// The text as ReadRecord gives it back: the block texts with the padding of the last one.
std::string Padded(const std::string& text, size_t blocks) {
  // The padding is counted in code page 932 bytes, not in the bytes of `text`: "あ" takes two bytes
  // in the block and leaves 506 spaces. The encoded text must fit into `blocks` blocks, or the
  // subtraction gives no usable length.
  return text + std::string(508 * blocks - Cp932Length(text), ' ');
}

TEST_F(RecordStoreTest, NewStoreHoldsOnlyTheHeader) {
  EXPECT_EQ(Bytes(kHed), HeaderImage());
  EXPECT_EQ(Bytes(kArc), HeaderImage());
  EXPECT_EQ(EntryCount(kHed), 0);
  const RecordRead read = Read(0);
  EXPECT_EQ(read.result, -2);
  EXPECT_EQ(read.text, "");
}

TEST_F(RecordStoreTest, CreateStoreFileReplacesAnExistingFile) {
  Write(std::string(2000, 'x'), 0);
  CreateStoreFile(kArc);
  EXPECT_EQ(Bytes(kArc), HeaderImage());
}

TEST_F(RecordStoreTest, TwoCharacterTextHasItsExactBytes) {
  Write("A\0"s, 0);
  // Two bytes of flag 0, then 513 (0x201) with the low byte first: the 1-based position of the
  // first byte after the header.
  EXPECT_EQ(Bytes(kHed).substr(512), "\x00\x00\x01\x02\x00\x00"s);
  const std::string arc = Bytes(kArc);
  ASSERT_EQ(arc.size(), 1024u);
  EXPECT_EQ(arc.substr(512, 2), "\x41\x00"s);
  EXPECT_EQ(arc.substr(514, 506), std::string(506, '\x20'));
  EXPECT_EQ(arc.substr(1020), std::string(4, '\0'));
}

// Each case: the text written as record 0 of a new store and the code page 932 text of each block
// that must result; blocks follow each other from position 513 with links to the next.
struct LayoutCase {
  const char* name;
  std::string text;
  std::vector<std::string> blocks;
};

// The cuts follow the encoded length. After 507 single bytes one byte is left, too little for a
// double-byte character, so a space fills the block and the character opens the next one. After
// 506 it fits exactly, and a half-width katakana still fits after 507. A character with no
// encoding is stored as "?".
TEST_F(RecordStoreTest, TextsAreCutIntoBlocksOfWholeCharacters) {
  const std::string a507(507, 'a');
  const std::string a508(508, 'a');
  const std::string sjisA = "\x82\xa0";  // あ
  const std::vector<LayoutCase> cases = {
      {"100 bytes", std::string(100, 'q'), {std::string(100, 'q')}},
      {"empty", "", {""}},
      {"508 bytes", a508, {a508}},
      {"509 bytes", a508 + "b", {a508, "b"}},
      {"double-byte at byte 508", a507 + "あい", {a507, sjisA + "\x82\xa2"}},
      {"double-byte ends at byte 508",
       std::string(506, 'a') + "あい",
       {std::string(506, 'a') + sjisA, "\x82\xa2"}},
      {"half-width katakana is one byte", std::string(507, 'a') + "ｱｲ", {a507 + "\xb1", "\xb2"}},
      {"no code page 932 form", "x\U0001F600y", {"x?y"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    CreateStoreFile(kHed);
    CreateStoreFile(kArc);
    Write(c.text, 0);

    EXPECT_EQ(Bytes(kHed), HeaderImage() + EntryImage(0, 513));
    std::string arc = HeaderImage();
    for (size_t k = 0; k < c.blocks.size(); ++k) {
      const bool last = k + 1 == c.blocks.size();
      // With two blocks, block 0 links to position 1025 and block 1 holds 0, which ends the chain.
      arc += BlockImage(c.blocks[k], last ? 0 : BlockPosition(static_cast<int>(k) + 1));
    }
    EXPECT_EQ(Bytes(kArc), arc);

    std::string expectedText;
    // Blocks are padded one by one because a filler can stand in the middle of the text: between
    // 507 letters and "あ" the reader gets a space that the writer did not pass in.
    for (const std::string& block : c.blocks) expectedText += Padded(Cp932Decode(block), 1);
    const RecordRead read = Read(0);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.text, expectedText);
  }
}

TEST_F(RecordStoreTest, StoredTextIsWhatTheStoreGivesBack) {
  // Double-byte characters put at every place around the first two block boundaries, beside
  // single-byte, half-width, NUL and characters without a code page 932 form.
  std::vector<std::string> texts = {"", "A\0B"s, "x\U0001F600y", std::string(508, 'a')};
  // Leads of 500 to 512 move the double-byte run across byte 508 one place at a time. In the
  // second text 501 more single bytes follow, so the run starts at 1001 to 1013 and meets the
  // second boundary at 1016.
  for (size_t lead = 500; lead <= 512; ++lead) {
    texts.push_back(std::string(lead, 'a') + "あいうえお境界");
    texts.push_back(std::string(lead, 'a') + "ｱ" + std::string(500, 'b') + "漢字かな交じり");
  }
  std::string kanji;
  for (int i = 0; i < 600; ++i) kanji += i % 7 == 0 ? "x" : "字";
  texts.push_back(kanji);
  texts.push_back(std::string(1015, 'c') + "境界\U0001F600");
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    CreateStoreFile(kHed);
    CreateStoreFile(kArc);
    Write(texts[i], 0);
    EXPECT_EQ(StoredText(texts[i]), Read(0).text);
  }
}

TEST_F(RecordStoreTest, ShorterTextHandsSurplusBlocksToADeletedEntry) {
  Write(std::string(1200, 'x'), 0);  // three blocks
  // The surplus blocks must keep their links too: the second still points to the third, which
  // keeps the deleted entry's chain whole.
  const std::string oldSecond = Block(1);
  const std::string oldThird = Block(2);
  Write("short", 0);

  EXPECT_EQ(Bytes(kHed), HeaderImage() + EntryImage(0, 513) + EntryImage(-1, BlockPosition(1)));
  EXPECT_EQ(Bytes(kArc).size(), 512u + 3 * 512u);
  EXPECT_EQ(Block(0), BlockImage("short", 0));
  EXPECT_EQ(Block(1), oldSecond);
  EXPECT_EQ(Block(2), oldThird);
  EXPECT_EQ(Read(0).text, Padded("short", 1));
  EXPECT_EQ(Read(1).result, -1);

  // The surplus chain is reused by the next record written at its number.
  Write(std::string(600, 'y'), 1);
  EXPECT_EQ(Bytes(kArc).size(), 512u + 3 * 512u);
  EXPECT_EQ(Bytes(kHed).substr(518), EntryImage(0, BlockPosition(1)));
  EXPECT_EQ(Read(1).text, Padded(std::string(600, 'y'), 2));
}

TEST_F(RecordStoreTest, LongerTextAppendsBlocksWithoutGap) {
  Write("a", 0);
  Write("b", 1);
  // 1017 bytes need three blocks. The first stays at 513; record 1 holds the next, so the other
  // two go behind it at 1537 and 2049.
  Write(std::string(508, 'x') + std::string(508, 'y') + "z", 0);

  EXPECT_EQ(Bytes(kHed), HeaderImage() + EntryImage(0, 513) + EntryImage(0, BlockPosition(1)));
  const std::string expected =
      HeaderImage() + BlockImage(std::string(508, 'x'), BlockPosition(2)) + BlockImage("b", 0) +
      BlockImage(std::string(508, 'y'), BlockPosition(3)) + BlockImage("z", 0);
  EXPECT_EQ(Bytes(kArc), expected);
}

TEST_F(RecordStoreTest, DeleteMovesTheEntryToTheEndAndRewriteRevivesIt) {
  Write("a", 0);
  Write("b", 1);
  Write("c", 2);
  const std::string arcBefore = Bytes(kArc);
  // A deletion changes the header file alone: the entry goes to the end with flag -1 and keeps its
  // position, while b and c move down to numbers 0 and 1.
  DeleteRecord(0, kHed, kArc);

  EXPECT_EQ(Bytes(kHed), HeaderImage() + EntryImage(0, BlockPosition(1)) +
                             EntryImage(0, BlockPosition(2)) + EntryImage(-1, BlockPosition(0)));
  EXPECT_EQ(Bytes(kArc), arcBefore);
  EXPECT_EQ(Read(0).text, Padded("b", 1));
  EXPECT_EQ(Read(1).text, Padded("c", 1));
  EXPECT_EQ(Read(2).result, -1);
  EXPECT_EQ(Read(3).result, -2);

  // Number 2 is now the deleted entry, so this write clears its flag and refills the old block of
  // a; neither file grows.
  Write("d", 2);
  EXPECT_EQ(EntryCount(kHed), 3);
  EXPECT_EQ(Bytes(kHed).substr(524), EntryImage(0, BlockPosition(0)));
  EXPECT_EQ(Bytes(kArc).size(), arcBefore.size());
  EXPECT_EQ(Read(2).text, Padded("d", 1));
}

TEST_F(RecordStoreTest, LiveEntriesStayBeforeDeletedOnes) {
  for (const char* text : {"a", "b", "c", "d"}) Write(text, EntryCount(kHed));
  DeleteRecord(1, kHed, kArc);  // a c d | b
  DeleteRecord(0, kHed, kArc);  // c d | b a
  EXPECT_EQ(Bytes(kHed), HeaderImage() + EntryImage(0, BlockPosition(2)) +
                             EntryImage(0, BlockPosition(3)) + EntryImage(-1, BlockPosition(1)) +
                             EntryImage(-1, BlockPosition(0)));
  // Live entries give 0, deleted ones -1, and a number past the last entry -2.
  const std::vector<int16_t> results = {Read(0).result, Read(1).result, Read(2).result,
                                        Read(3).result, Read(4).result};
  EXPECT_EQ(results, (std::vector<int16_t>{0, 0, -1, -1, -2}));

  // A write at the entry count adds a live entry behind the deleted ones rather than reviving one.
  Write("e", 4);
  EXPECT_EQ(Bytes(kHed).substr(512 + 4 * 6), EntryImage(0, BlockPosition(4)));
  EXPECT_EQ(Read(4).text, Padded("e", 1));
}

TEST_F(RecordStoreTest, DeletedEntryWithNoBlockReadsAsEmpty) {
  // The flag is 0, as in a live entry; it is position 0 that makes this read as deleted.
  Put(kHed, HeaderImage() + EntryImage(0, 0));
  const RecordRead read = Read(0);
  EXPECT_EQ(read.result, -1);
  EXPECT_EQ(read.text, "");
  Write("a", 0);  // nothing to reuse: the block goes to the end
  EXPECT_EQ(Bytes(kHed), HeaderImage() + EntryImage(0, 513));
  EXPECT_EQ(Bytes(kArc), HeaderImage() + BlockImage("a", 0));
}

TEST_F(RecordStoreTest, EntryCountRoundsHalfToEven) {
  // The count is (size - 512) / 6, rounded: 515 gives 0.5 and so 0, 521 gives 1.5 and so 2, 527
  // gives 2.5 and again 2. Sizes below 512 go negative: 503 is -1.5 and becomes -2.
  const std::vector<std::pair<size_t, int32_t>> cases = {{512, 0}, {518, 1},  {514, 0}, {515, 0},
                                                         {516, 1}, {521, 2},  {527, 2}, {533, 4},
                                                         {509, 0}, {503, -2}, {500, -2}};
  for (const auto& [size, count] : cases) {
    SCOPED_TRACE(size);
    Put(kHed, std::string(size, '\0'));
    EXPECT_EQ(EntryCount(kHed), count);
  }
}

TEST_F(RecordStoreTest, DeleteOfAMissingEntryNamesTheBareHeaderFile) {
  Write("a", 0);
  const std::string hed = Bytes(kHed);
  // The text is the one for reading, and it names the file without its folder, unlike the
  // not-found texts, which carry the full path.
  EXPECT_EQ(FailureText([] { DeleteRecord(1, kHed, kArc); }),
            "T.HEDで存在しないデータの読み込み処理が発生しました。");
  EXPECT_EQ(Bytes(kHed), hed);
}

TEST_F(RecordStoreTest, WriteBeyondTheEntryCountIsRefused) {
  Write("a", 0);
  const std::string hed = Bytes(kHed);
  const std::string arc = Bytes(kArc);
  EXPECT_EQ(FailureText([] { Write("gap", 2); }),
            "T.HEDで存在しないデータの書き込み処理が発生しました。");
  EXPECT_EQ(Bytes(kHed), hed);
  EXPECT_EQ(Bytes(kArc), arc);
}

TEST_F(RecordStoreTest, MissingArchiveFailsOnlyWhatNeedsIt) {
  Write("a", 0);
  Write("b", 1);
  DeleteRecord(1, kHed, kArc);
  std::remove(Path(kArc).c_str());
  const std::string notFound = Path(kArc) + "が見つかりません。";

  EXPECT_EQ(FailureText([] { Write("x", 0); }), notFound);
  EXPECT_EQ(FailureText([] { Write("x", 2); }), notFound);
  EXPECT_EQ(FailureText([] { Read(0); }), notFound);
  // Deleted and out-of-range numbers are settled from the header file alone. The -2 for number 2
  // also shows that the failed append added no entry.
  EXPECT_EQ(Read(1).result, -1);
  EXPECT_EQ(Read(2).result, -2);
  DeleteRecord(0, kHed, kArc);
  EXPECT_EQ(Bytes(kHed), HeaderImage() + EntryImage(-1, BlockPosition(1)) + EntryImage(-1, 513));
}

TEST_F(RecordStoreTest, MissingHeaderFailsEveryOperation) {
  std::remove(Path(kHed).c_str());
  const std::string notFound = Path(kHed) + "が見つかりません。";
  EXPECT_EQ(FailureText([] { EntryCount(kHed); }), notFound);
  EXPECT_EQ(FailureText([] { StoreFileSize(kHed); }), notFound);
  EXPECT_EQ(FailureText([] { Write("x", 0); }), notFound);
  EXPECT_EQ(FailureText([] { Read(0); }), notFound);
  EXPECT_EQ(FailureText([] { DeleteRecord(0, kHed, kArc); }), notFound);
  EXPECT_EQ(FailureText([] { ReadIndexEntry(kHed, 0); }), notFound);
  EXPECT_EQ(FailureText([] { WriteIndexEntry(kHed, 0, IndexEntry{}); }), notFound);
  EXPECT_EQ(FailureText([] { RemoveIndexEntry(kHed, 0); }), notFound);
  // The writing calls must not bring the file into being by opening it.
  EXPECT_FALSE(StoreFileExists(Path(kHed)));
}

TEST_F(RecordStoreTest, MissingArchiveFailsTheBlockOperations) {
  std::remove(Path(kArc).c_str());
  const std::string notFound = Path(kArc) + "が見つかりません。";
  EXPECT_EQ(FailureText([] { ReadBlock(kArc, 513); }), notFound);
  EXPECT_EQ(FailureText([] { WriteBlock(kArc, 513, ArchiveBlock{}); }), notFound);
  EXPECT_FALSE(StoreFileExists(Path(kArc)));
}

}  // namespace
}  // namespace tdw
