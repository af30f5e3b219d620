#include "client/history_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app_error.h"
#include "core/globals.h"
#include "sites_fixture.h"
#include "storage/message_store.h"
#include "storage/site_store.h"

namespace tdw::test {
namespace {

class HistoryCommandsTest : public SitesTest {
 protected:
  // A site with five postings p0 (oldest) to p4 and a stored last-modified stamp.
  int32_t SiteWithFivePostings() {
    AddSite("builtin", "builtin.example/");
    const int32_t site = AddSite("ABC", "abc.example/info.txt");
    for (int i = 0; i < 5; ++i) {
      AddPosting(site, "p" + std::to_string(i), "2026/12/1" + std::to_string(i) + " 08:00:00");
    }
    SiteTable[1].lastModified = "2026/12/01 00:00:00";
    WriteSite(SiteTable[1], 1);
    return site;
  }

  static std::string Header(int i) {
    return "2026/12/1" + std::to_string(i) + " 08:00:00   p" + std::to_string(i);
  }

  std::string StoredStamp(int32_t site) {
    SiteEntry stored;
    EXPECT_EQ(ReadSite(stored, site), 0);
    return stored.lastModified;
  }
};

TEST_F(HistoryCommandsTest, HeaderLinesAreNewestFirstWithoutDeletedRecords) {
  const int32_t site = SiteWithFivePostings();
  DeleteMessage(2, site);

  EXPECT_EQ(HistoryHeaderLines(site),
            (std::vector<std::string>{Header(4), Header(3), Header(1), Header(0)}));
}

TEST_F(HistoryCommandsTest, DeletingTheSecondAndFourthLinesKeepsTheOthersInOrder) {
  const int32_t site = SiteWithFivePostings();
  std::vector<int32_t> deleted;

  DeleteHistoryLines(site, 5, {3, 1}, deleted);

  EXPECT_EQ(deleted, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(HistoryHeaderLines(site), (std::vector<std::string>{Header(4), Header(2), Header(0)}));
  const std::string subjects[] = {"p4", "p2", "p0"};
  for (int32_t line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    PopupInfo record;
    ASSERT_EQ(ReadHistoryLine(record, 3, line, site), 0);
    EXPECT_EQ(record.Subject, subjects[line]);
  }
  EXPECT_EQ(StoredStamp(site), "");
  EXPECT_EQ(SiteTable[1].lastModified, "");
}

TEST_F(HistoryCommandsTest, DeletingTheTopLineShowsTheNextPostingsDate) {
  const int32_t site = SiteWithFivePostings();
  std::vector<int32_t> deleted;

  DeleteHistoryLines(site, 5, {0}, deleted);
  RefreshSiteLineFromHistory(site, 4);

  EXPECT_EQ(platform.siteLines[1], Line("ABC", "abc.example/info.txt", "2026/12/13"));
}

TEST_F(HistoryCommandsTest, DeletingTheLastPostingEmptiesTheLineDate) {
  AddSite("builtin", "builtin.example/");
  const int32_t site = AddSite("ABC", "abc.example/info.txt");
  AddPosting(site, "only", "2026/12/24 20:00:00");
  platform.siteLines[1] = Line("ABC", "abc.example/info.txt", "2026/12/24");
  std::vector<int32_t> deleted;

  DeleteHistoryLines(site, 1, {0}, deleted);
  RefreshSiteLineFromHistory(site, 0);

  EXPECT_EQ(platform.siteLines[1], Line("ABC", "abc.example/info.txt", ""));
  EXPECT_TRUE(HistoryHeaderLines(site).empty());
}

TEST_F(HistoryCommandsTest, ReadingALineOutsideTheListGivesNoRecord) {
  const int32_t site = SiteWithFivePostings();
  PopupInfo record;
  EXPECT_EQ(ReadHistoryLine(record, 5, -1, site), -2);
  EXPECT_EQ(ReadHistoryLine(record, 5, 5, site), -2);
  EXPECT_EQ(record, PopupInfo{});
}

TEST_F(HistoryCommandsTest, DeleteAllEmptiesTheStoreTheStampAndTheLineDate) {
  const int32_t site = SiteWithFivePostings();
  platform.siteLines[1] = Line("ABC", "abc.example/info.txt", "2026/12/14");
  int32_t deleted = 0;

  DeleteAllHistory(site, 5, deleted);

  EXPECT_EQ(deleted, 5);
  EXPECT_TRUE(HistoryHeaderLines(site).empty());
  EXPECT_EQ(StoredStamp(site), "");
  EXPECT_EQ(platform.siteLines[1], Line("ABC", "abc.example/info.txt", ""));
}

TEST_F(HistoryCommandsTest, FailedSiteWriteStillReportsEveryDeletedLine) {
  const int32_t site = SiteWithFivePostings();
  std::filesystem::remove(DataDir + kSiteStoreHeader);
  std::vector<int32_t> deleted;

  EXPECT_THROW(DeleteHistoryLines(site, 5, {0, 4}, deleted), AppError);

  EXPECT_EQ(deleted, (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(ErrorContext, DataDir + "TDWSITE.HEDが見つかりません。");
  EXPECT_EQ(HistoryHeaderLines(site).size(), 3u);
}

TEST_F(HistoryCommandsTest, MissingHeaderFileFailsWithItsPath) {
  AddSite("builtin", "builtin.example/");
  const int32_t site = AddSite("gone", "gone.example/");
  std::filesystem::remove(MessagePath("gone", ".HED"));

  EXPECT_THROW(HistoryHeaderLines(site), AppError);
  EXPECT_EQ(ErrorContext, MessagePath("gone", ".HED") + "が見つかりません。");
}

}  // namespace
}  // namespace tdw::test
