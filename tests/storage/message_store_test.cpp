/*
 * Checks how a site's postings are kept as numbered records in a pair of files, a .HED index and
 * an .ARC of blocks, from naming the files to writing, reading, deleting and searching. The site
 * is picked by its place in the global SiteTable, so the fixture adds ABC and makes its empty
 * files before a record is written; tests without the fixture fill the table themselves and clear
 * it again. Format tests compare raw bytes with built images, and damaged records go in as raw
 * text. Reading gives 0, -1 for a deleted entry or -2 for a number past the end.
 */
#include "storage/message_store.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "storage/record_store.h"
#include "storage/store_image.h"
#include "storage/store_test_fixture.h"
#include "support/error_of.h"

namespace tdw {
namespace {

using namespace std::string_literals;

using test::BlockImage;
using test::EntryImage;
using test::HeaderImage;

SiteEntry Named(std::string name) {
  SiteEntry entry;
  entry.name = std::move(name);
  return entry;
}

class MessageStoreTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    SiteTable.push_back(Named("ABC"));
    CreateStoreFile("MSGABC.HED");
    CreateStoreFile("MSGABC.ARC");
  }
  void PutRecord(const std::string& cp932) const {
    PutOneRecordStore("MSGABC.HED", "MSGABC.ARC", cp932);
  }
};

// The date text doubles as the mark by which tests tell records apart, so it need not be a date.
PopupInfo Posting(std::string dateTime, PostingKind kind = PostingKind::kPlain) {
  PopupInfo record;
  record.Version = "1.0";
  record.SiteName = "ABC";
  record.Subject = "件名";
  record.UpdateDateTime = std::move(dateTime);
  record.Body = "line 1\r\nline 2\r\n";
  record.Kind = kind;
  return record;
}

TEST(MessageFileNameTest, TemplateIsCutAtItsFirstDot) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ABC", "MSGABC.HED"},
      {"A.B", "MSGA.B.HED"},
      {"(サイト名未取得[3])", "MSG(サイト名未取得[3]).HED"},
      {"", "MSG.HED"},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    SiteTable = {Named(name)};
    EXPECT_EQ(MessageFileName(kMessageHeaderTemplate, 0), file);
  }
  SiteTable = {Named("A.B")};
  EXPECT_EQ(MessageFileName(kMessageArchiveTemplate, 0), "MSGA.B.ARC");
  // Cut at the first dot, the template gives "X" and ".Y.Z" with the name between them; the dot
  // inside the name plays no part.
  EXPECT_EQ(MessageFileName("X.Y.Z", 0), "XA.B.Y.Z");
  SiteTable.clear();
}

TEST(MessageFileNameTest, NameThatWouldLeaveTheDataFolderIsRefused) {
  SiteTable = {Named("../../etc")};
  EXPECT_THROW(MessageFileName(kMessageHeaderTemplate, 0), AppError);
  // Fails for another reason than the line above: the table has one entry, so 1 lies past its end.
  EXPECT_THROW(MessageFileName(kMessageHeaderTemplate, 1), AppError);
  SiteTable.clear();
}

TEST(MessageFileNameTest, ASiteNameGivesBothFilesOfItsHistory) {
  const MessageFiles files = MessageFilesFor("(サイト名未取得[3])");
  EXPECT_EQ(files.header, "MSG(サイト名未取得[3]).HED");
  EXPECT_EQ(files.archive, "MSG(サイト名未取得[3]).ARC");
  SiteTable = {Named("A.B")};
  EXPECT_EQ(MessageFilesOf(0).header, MessageFileName(kMessageHeaderTemplate, 0));
  EXPECT_EQ(MessageFilesOf(0).archive, MessageFileName(kMessageArchiveTemplate, 0));
  EXPECT_EQ(test::ErrorOf([] { MessageFilesFor("a/b"); }).number, kErrPathAccess);
  EXPECT_EQ(test::ErrorOf([] { MessageFilesOf(1); }).number, kErrIndexOutOfRange);
  SiteTable.clear();
}

TEST_F(MessageStoreTest, RecordHoldsTheTwelveFieldsInStoredOrder) {
  PopupInfo record;
  record.AdminEMail = "m";
  record.Body = "b\r\n";
  record.SendFile = "f";
  record.SendURL = "s";
  record.SiteName = "n";
  record.Subject = "j";
  record.UpdateCount = "3";
  record.UpdateDateTime = "t";
  record.UpdateURL = "u";
  record.URL = "h";
  record.Version = "v";
  record.Kind = PostingKind::kNotice;
  WriteMessage(record, 0, 0);
  // Eleven fields of one character and a NUL make 22 bytes, and the body with its line end and NUL
  // makes 4; the length 26 leaves out the literal's own closing NUL.
  const std::string text(
      "m\0"
      "b\r\n\0"
      "f\0"
      "s\0"
      "n\0"
      "j\0"
      "3\0"
      "t\0"
      "u\0"
      "h\0"
      "v\0"
      "4\0",
      26);
  EXPECT_EQ(Bytes("MSGABC.HED"), HeaderImage() + EntryImage(0, 513));
  EXPECT_EQ(Bytes("MSGABC.ARC"), HeaderImage() + BlockImage(text, 0));
}

TEST_F(MessageStoreTest, EmptySendFieldsAreTwoNulsInARow) {
  PopupInfo record;
  record.AdminEMail = "a@b.example";
  record.Body = "x";
  WriteMessage(record, 0, 0);
  // The nine NULs are the empty fields from SendFile to Version; the kind, stored as a number, is
  // "0" even when nothing was set.
  const std::string text =
      "a@b.example\0"
      "x\0"s +
      std::string(9, '\0') + "0\0"s;
  EXPECT_EQ(Bytes("MSGABC.ARC"), HeaderImage() + BlockImage(text, 0));
  PopupInfo read = Posting("old");
  ASSERT_EQ(ReadMessage(read, 0, 0), 0);
  EXPECT_EQ(read, record);
}

TEST_F(MessageStoreTest, PostingsReadBackAsWritten) {
  PopupInfo longBody = Posting("2001/02/03 04:05:06", PostingKind::kSendURL);
  longBody.Body = std::string(3000, 'z') + "終わり\r\n";
  longBody.SendURL = "http://x.example/";
  const std::vector<PopupInfo> cases = {Posting("2000/01/01 00:00:00"), longBody, PopupInfo{}};
  // All are written before the first is read, so a long record that ran into its neighbours would
  // be noticed.
  for (size_t i = 0; i < cases.size(); ++i) WriteMessage(cases[i], static_cast<int32_t>(i), 0);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    PopupInfo read;
    EXPECT_EQ(ReadMessage(read, static_cast<int32_t>(i), 0), 0);
    EXPECT_EQ(read, cases[i]);
  }
}

TEST_F(MessageStoreTest, StoredMessageIsWhatReadMessageGivesBack) {
  PopupInfo withNul = Posting("2000/01/01\0 00:00:00"s);
  withNul.Subject = "件\0名"s;
  PopupInfo outsideCp932 = Posting("2000/01/01 00:00:00");
  outsideCp932.Subject = "Caf\u00e9 \U0001F600";
  outsideCp932.Body = "A\uFFFDB\r\n";
  // The subject's first character would take bytes 507 and 508 of the record: the store puts it
  // at the start of the second block, after one space of padding.
  PopupInfo straddling = Posting("2000/01/01 00:00:00");
  straddling.Version.clear();
  straddling.SiteName.clear();
  // 507 bytes come before the subject: 1 for the empty address, 500 + 2 + 1 for the body, 1 each
  // for the two send fields and the site name. A change in the length of these fields moves the
  // subject off the block's edge.
  straddling.Body = std::string(500, 'x') + "\r\n";
  straddling.Subject = "あいうえお境界";
  const std::vector<PopupInfo> cases = {withNul, outsideCp932, straddling};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    WriteMessage(cases[i], 0, 0);
    PopupInfo read;
    ASSERT_EQ(ReadMessage(read, 0, 0), 0);
    EXPECT_EQ(StoredMessage(cases[i]), read);
  }
  // The padding space becomes part of the subject on reading, which is why a posting has to be
  // compared in its stored form and not as it came.
  EXPECT_EQ(StoredMessage(straddling).Subject, " あいうえお境界");
  EXPECT_EQ(StoredMessage(withNul).Subject, "件名");
  // One question mark stands for each character CP932 lacks, also for the one beyond U+FFFF that
  // takes two UTF-16 units.
  EXPECT_EQ(StoredMessage(outsideCp932).Subject, "Caf? ?");
}

TEST_F(MessageStoreTest, MissingOrDeletedEntryLeavesTheRecordUnchanged) {
  WriteMessage(Posting("d0"), 0, 0);
  WriteMessage(Posting("d1"), 1, 0);
  DeleteMessage(0, 0);
  const PopupInfo untouched = Posting("untouched");
  PopupInfo record = untouched;
  // Deleting number 0 leaves d1 as number 0 and the deleted entry as number 1, hence -1; number 2
  // never had an entry, hence -2. A number noted before a deletion may therefore mean another
  // record after it.
  EXPECT_EQ(ReadMessage(record, 1, 0), -1);
  EXPECT_EQ(record, untouched);
  EXPECT_EQ(ReadMessage(record, 2, 0), -2);
  EXPECT_EQ(record, untouched);
  EXPECT_EQ(ReadMessage(record, 0, 0), 0);
  EXPECT_EQ(record.UpdateDateTime, "d1");
}

TEST_F(MessageStoreTest, DamagedRecordFailsWithThePostingText) {
  // Eleven NULs are eleven empty fields, so the first record lacks its kind and the second has "k"
  // for it.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"eleven fields", std::string(11, '\0')},
      {"kind not a number", std::string(11, '\0') + "k\0"s},
  };
  for (const auto& [name, record] : cases) {
    SCOPED_TRACE(name);
    PutRecord(record);
    PopupInfo read;
    EXPECT_EQ(FailureText([&read] { ReadMessage(read, 0, 0); }), Tr(kMessageDataErrorText));
    EXPECT_EQ(FailureText([] { LastUpdateDate(0); }), Tr(kMessageDataErrorText));
  }
}

// Only the numbers the program writes name a kind; any other reads as a plain posting, which sends
// nothing and is no notice.
TEST_F(MessageStoreTest, EveryStoredKindNumberReadsAsOneKind) {
  // Blanks around the number are allowed, and a whole number without a kind is not damage, unlike
  // the "k" above.
  const std::vector<std::pair<std::string, PostingKind>> cases = {
      {"0", PostingKind::kPlain},  {"1", PostingKind::kSendFile}, {"2", PostingKind::kSendURL},
      {"4", PostingKind::kNotice}, {" 4 ", PostingKind::kNotice}, {"3", PostingKind::kPlain},
      {"-1", PostingKind::kPlain}, {"32767", PostingKind::kPlain}};
  for (const auto& [number, kind] : cases) {
    SCOPED_TRACE(number);
    PutRecord(std::string(11, '\0') + number + '\0');
    PopupInfo read;
    ASSERT_EQ(ReadMessage(read, 0, 0), 0);
    EXPECT_EQ(read.Kind, kind);
  }
}

TEST_F(MessageStoreTest, LastUpdateDateTakesTheNewestReadableRecord) {
  EXPECT_EQ(LastUpdateDate(0), "");

  WriteMessage(Posting("2000/01/01 10:00:00"), 0, 0);
  WriteMessage(Posting("2000/01/02 10:00:00", PostingKind::kNotice), 1, 0);
  EXPECT_EQ(LastUpdateDate(0), "2000/01/02 10:00:00");

  DeleteMessage(1, 0);
  EXPECT_EQ(LastUpdateDate(0), "2000/01/01 10:00:00");

  DeleteMessage(0, 0);
  // Deleted entries still count, so the empty date below comes from passing over two of them, not
  // from an empty index.
  EXPECT_EQ(EntryCount("MSGABC.HED"), 2);
  EXPECT_EQ(LastUpdateDate(0), "");
}

TEST_F(MessageStoreTest, NewestMessageIsTheHighestReadableNumberOfTheKindsAsked) {
  WriteMessage(Posting("p0"), 0, 0);
  WriteMessage(Posting("n1", PostingKind::kNotice), 1, 0);
  WriteMessage(Posting("p2", PostingKind::kSendFile), 2, 0);
  WriteMessage(Posting("n3", PostingKind::kNotice), 3, 0);
  WriteMessage(Posting("gone"), 4, 0);
  // The highest number goes, so the records below it keep theirs.
  DeleteMessage(4, 0);
  WriteIndexEntry("MSGABC.HED", 5, IndexEntry{kEntryLive, 0});  // live but without a block

  struct Case {
    const char* name;
    // The bound itself is not searched: below 3 the answer is 2, though 3 is readable.
    int32_t below;
    MessageKinds kinds;
    int32_t number;  // -1: none
    const char* dateTime;
  } cases[] = {
      {"any kind in the whole store", 6, MessageKinds::kAny, 3, "n3"},
      {"postings in the whole store", 6, MessageKinds::kPostingsOnly, 2, "p2"},
      {"any kind below the newest", 3, MessageKinds::kAny, 2, "p2"},
      {"postings below a posting", 2, MessageKinds::kPostingsOnly, 0, "p0"},
      {"postings below the oldest", 0, MessageKinds::kPostingsOnly, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<NumberedMessage> newest = NewestMessageBelow(0, c.below, c.kinds);
    ASSERT_EQ(newest.has_value(), c.number >= 0);
    if (newest) {
      EXPECT_EQ(newest->number, c.number);
      EXPECT_EQ(newest->record.UpdateDateTime, c.dateTime);
    }
  }
  EXPECT_EQ(NewestMessage(0, MessageKinds::kAny)->number, 3);
  EXPECT_EQ(NewestMessage(0, MessageKinds::kPostingsOnly)->number, 2);
}

TEST_F(MessageStoreTest, SiteWhoseFilesAreMissingFailsWithTheHeaderPath) {
  SiteTable.push_back(Named("Gone"));
  const std::string notFound = DataDir + "MSGGone.HEDが見つかりません。";
  PopupInfo record;
  EXPECT_EQ(FailureText([] { LastUpdateDate(1); }), notFound);
  EXPECT_EQ(FailureText([&record] { ReadMessage(record, 0, 1); }), notFound);
  EXPECT_EQ(FailureText([&record] { WriteMessage(record, 0, 1); }), notFound);
  EXPECT_EQ(FailureText([] { DeleteMessage(0, 1); }), notFound);
}

TEST_F(MessageStoreTest, DeleteOfAMissingEntryNamesTheBareHeaderFile) {
  // The files exist here and only the entry is missing; this text gives the header's name without
  // the folder, unlike the one for a missing file.
  EXPECT_EQ(FailureText([] { DeleteMessage(0, 0); }),
            "MSGABC.HEDで存在しないデータの読み込み処理が発生しました。");
}

}  // namespace
}  // namespace tdw
