/*
 * Reads and deletes history lines on message files in the data folder and checks what is left.
 * ReadHistoryLines gives a snapshot of what a window shows, and the deleting calls get that
 * snapshot back together with the chosen lines. If the store no longer matches it, they answer
 * kStoreChanged and delete nothing. After a deletion the tests look at the store, the site's
 * last-modified stamp in memory and on disk, the site's line in the list and the change notices
 * that the fake platform collected.
 */
#include "client/history_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/reception.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "sites_fixture.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "support/error_of.h"

namespace tdw::test {
namespace {

class HistoryCommandsTest : public SitesTest {
 protected:
  // A site with postings p0 (oldest) to p<count - 1> and a stored last-modified stamp.
  int32_t SiteWithPostings(int count = 5) {
    // The built-in site takes index 0, so the site under test lands on index 1. SiteTable[1] and
    // platform.siteLines[1] in the tests depend on this order.
    AddSite("builtin", "builtin.example/");
    const int32_t site = AddSite("ABC", "abc.example/info.txt");
    for (int i = 0; i < count; ++i) {
      // The digit is appended to the day, so i = 0 to 9 gives 2026/12/10 to 2026/12/19. A count
      // above 10 would make an impossible date such as 2026/12/110.
      AddPosting(site, "p" + std::to_string(i), "2026/12/1" + std::to_string(i) + " 08:00:00");
    }
    // The stamp is set in memory and on disk, so that the deletion tests can see both copies being
    // cleared.
    SiteTable[1].lastModified = "2026/12/01 00:00:00";
    WriteSite(SiteTable[1], 1);
    return site;
  }

  // The expected line is the date, three spaces and the subject: Header(4) is "2026/12/14 08:00:00
  // p4".
  static std::string Header(int i) {
    return "2026/12/1" + std::to_string(i) + " 08:00:00   p" + std::to_string(i);
  }

  // Reads the stamp from the site store instead of SiteTable, so a change made in memory alone
  // does not pass.
  std::string StoredStamp(int32_t site) {
    SiteEntry stored;
    EXPECT_EQ(ReadSite(stored, site), 0);
    return stored.lastModified;
  }
};

TEST_F(HistoryCommandsTest, HeaderLinesAreNewestFirstWithoutDeletedRecords) {
  const int32_t site = SiteWithPostings();
  DeleteMessage(2, site);

  EXPECT_EQ(HistoryHeaderLines(site),
            (std::vector<std::string>{Header(4), Header(3), Header(1), Header(0)}));
}

TEST_F(HistoryCommandsTest, DeletingTheSecondAndFourthLinesKeepsTheOthersInOrder) {
  const int32_t site = SiteWithPostings();

  EXPECT_EQ(DeleteHistoryLines(site, ReadHistoryLines(site), {3, 1}), HistoryDeletion::kDeleted);

  EXPECT_EQ(HistoryHeaderLines(site), (std::vector<std::string>{Header(4), Header(2), Header(0)}));
  const std::vector<HistoryLine> lines = ReadHistoryLines(site);
  const std::string subjects[] = {"p4", "p2", "p0"};
  for (size_t line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    // Records close up after a deletion: p4, p2 and p0 were numbers 4, 2 and 0 and are now 2, 1
    // and 0. A number kept from before the deletion may therefore name another posting.
    EXPECT_EQ(lines[line].number, static_cast<int32_t>(2 - line));
    const std::optional<PopupInfo> record = ReadHistoryRecord(site, lines[line]);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->Subject, subjects[line]);
  }
  EXPECT_EQ(StoredStamp(site), "");
  EXPECT_EQ(SiteTable[1].lastModified, "");
  // Two deleted lines make one change notice for the site, not one per line.
  EXPECT_EQ(platform.historyChanges, std::vector<int32_t>{site});
}

TEST_F(HistoryCommandsTest, TheSiteLineShowsTheNewestDateLeftOrNoneAtAll) {
  const int32_t site = SiteWithPostings(2);

  DeleteHistoryLines(site, ReadHistoryLines(site), {0});
  EXPECT_EQ(platform.siteLines[1], Line("ABC", "abc.example/info.txt", "2026/12/10"));

  // The lines are read again because the snapshot from before the first deletion no longer matches
  // the store and would be refused.
  DeleteHistoryLines(site, ReadHistoryLines(site), {0});
  EXPECT_EQ(platform.siteLines[1], Line("ABC", "abc.example/info.txt", ""));
  EXPECT_TRUE(HistoryHeaderLines(site).empty());
}

TEST_F(HistoryCommandsTest, DeleteAllEmptiesTheStoreTheStampAndTheLineDate) {
  const int32_t site = SiteWithPostings();
  // Puts the date of p4 in the line by hand, so that its removal can be seen.
  platform.siteLines[1] = Line("ABC", "abc.example/info.txt", "2026/12/14");

  EXPECT_EQ(DeleteAllHistory(site, ReadHistoryLines(site)), HistoryDeletion::kDeleted);

  EXPECT_TRUE(HistoryHeaderLines(site).empty());
  EXPECT_EQ(StoredStamp(site), "");
  EXPECT_EQ(platform.siteLines[1], Line("ABC", "abc.example/info.txt", ""));
}

TEST_F(HistoryCommandsTest, ALineStandsForItsRecordAlsoPastAnEntryThatNoReadReturns) {
  const int32_t site = SiteWithPostings();
  // Entry 2 stays live but loses its block: the lines skip it, and line 2 stands for record 1.
  WriteIndexEntry(MessageFileName(kMessageHeaderTemplate, site), 2, IndexEntry{kEntryLive, 0});
  const std::vector<HistoryLine> shown = ReadHistoryLines(site);
  ASSERT_EQ(shown.size(), 4u);
  ASSERT_EQ(shown[2].header, Header(1));

  // Counting back from the newest entry, 4 - 2, would hit entry 2. The number held in the line
  // leads to record 1, so p1 is the one that must go.
  ASSERT_EQ(DeleteHistoryLines(site, shown, {2}), HistoryDeletion::kDeleted);

  EXPECT_EQ(HistoryHeaderLines(site), (std::vector<std::string>{Header(4), Header(3), Header(0)}));
}

// Case A: a window shows a notice; the next check stores a posting in the notice's place.
TEST_F(HistoryCommandsTest, APostingThatTookANoticesPlaceIsNeitherShownNorDeletedForIt) {
  AddSite("builtin", "builtin.example/");
  const int32_t site = AddSite("ABC", "abc.example/info.txt");
  PopupInfo notice = Posting("Error Code: 500", "2026/12/20 08:00:00");
  notice.Kind = PostingKind::kNotice;
  ASSERT_TRUE(StorePosting(site, notice));
  const std::vector<HistoryLine> shown = ReadHistoryLines(site);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_TRUE(StorePosting(site, Posting("新しいお知らせ", "2026/12/20 09:00:00")));
  // Makes sure that the number alone cannot tell the two records apart; the refusals below must
  // come from comparing more than the number.
  ASSERT_EQ(ReadHistoryLines(site).front().number, shown.front().number) << "the same place";

  EXPECT_EQ(ReadHistoryRecord(site, shown.front()), std::nullopt);
  EXPECT_EQ(DeleteHistoryLines(site, shown, {0}), HistoryDeletion::kStoreChanged);
  EXPECT_EQ(DeleteAllHistory(site, shown), HistoryDeletion::kStoreChanged);

  EXPECT_EQ(HistoryHeaderLines(site),
            std::vector<std::string>{"2026/12/20 09:00:00   新しいお知らせ"});
  EXPECT_TRUE(platform.historyChanges.empty()) << "nothing was deleted";
}

// Case B: two windows on one site; window A deletes a line, window B then deletes another.
TEST_F(HistoryCommandsTest, ADeletionInAnotherWindowMakesTheNextOneAskAgain) {
  AddSite("builtin", "builtin.example/");
  const int32_t site = AddSite("大量", "many.example/info.txt");
  for (int i = 1; i <= 10; ++i) {
    AddPosting(site, "大量" + std::to_string(i), "2026/12/01 08:" + std::to_string(10 + i) + ":00");
  }
  const std::vector<HistoryLine> windowA = ReadHistoryLines(site);
  const std::vector<HistoryLine> windowB = ReadHistoryLines(site);
  // Removing record 0 moves the later ones down by one: 大量9 goes from 8 to 7 and 大量10 from 9 to 8,
  // the number that window B still holds for 大量9.
  ASSERT_EQ(DeleteHistoryLines(site, windowA, {9}), HistoryDeletion::kDeleted);  // 大量1

  // Window B's line 1 shows 大量9; by number it would now be 大量10.
  EXPECT_EQ(DeleteHistoryLines(site, windowB, {1}), HistoryDeletion::kStoreChanged);
  ASSERT_EQ(ReadHistoryLines(site).size(), 9u);

  const std::vector<HistoryLine> refreshed = ReadHistoryLines(site);
  ASSERT_EQ(refreshed[1].header, "2026/12/01 08:19:00   大量9");
  ASSERT_EQ(DeleteHistoryLines(site, refreshed, {1}), HistoryDeletion::kDeleted);
  const std::vector<std::string> left = HistoryHeaderLines(site);
  ASSERT_EQ(left.size(), 8u);
  EXPECT_EQ(left[0], "2026/12/01 08:20:00   大量10");
  EXPECT_EQ(left[1], "2026/12/01 08:18:00   大量8");
}

TEST_F(HistoryCommandsTest, APostingThatArrivedMeanwhileIsNotDeletedUnseen) {
  const int32_t site = SiteWithPostings(2);
  const std::vector<HistoryLine> shown = ReadHistoryLines(site);
  AddPosting(site, "届いたばかり", "2026/12/20 08:00:00");

  // The window showed two lines and the store now holds three. Deleting everything would take a
  // posting the user has not seen, so the call refuses and all three stay.
  EXPECT_EQ(DeleteAllHistory(site, shown), HistoryDeletion::kStoreChanged);
  EXPECT_EQ(HistoryHeaderLines(site).size(), 3u);
}

TEST_F(HistoryCommandsTest, AFailedSiteWriteStillTellsTheWindowsOfTheDeletions) {
  const int32_t site = SiteWithPostings();
  // Without its header file the site store cannot be written, while the message files still can.
  // The deletion succeeds and the site write that goes with it fails.
  std::filesystem::remove(DataDir + kSiteStoreHeader);

  EXPECT_EQ(ErrorOf([&] {
              DeleteHistoryLines(site, ReadHistoryLines(site), {0, 4});
            }).text,
            DataDir + "TDWSITE.HEDが見つかりません。");
  EXPECT_EQ(HistoryHeaderLines(site), (std::vector<std::string>{Header(3), Header(2), Header(1)}));
  EXPECT_EQ(platform.historyChanges, std::vector<int32_t>{site});
}

TEST_F(HistoryCommandsTest, MissingHeaderFileFailsWithItsPath) {
  AddSite("builtin", "builtin.example/");
  const int32_t site = AddSite("gone", "gone.example/");
  std::filesystem::remove(MessagePath("gone", ".HED"));

  EXPECT_EQ(ErrorOf([&] { HistoryHeaderLines(site); }).text,
            MessagePath("gone", ".HED") + "が見つかりません。");
}

}  // namespace
}  // namespace tdw::test
