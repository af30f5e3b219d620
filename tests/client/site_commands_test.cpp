/*
 * Drives site removal and the home page and mail commands against a scripted platform. Each test
 * queues the message boxes it expects together with their answers, runs the command, then compares
 * what the program holds in memory, what the store returns on reading and what the platform
 * recorded. A site is known by its row number, which must stay equal in the site table, the
 * displayed lines and the site store, so most removal checks look at more than one of them.
 * Expected messages have to be queued before the command that shows them.
 */
#include "client/site_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "client/announced_postings.h"
#include "client/arrivals.h"
#include "client/history_commands.h"
#include "core/globals.h"
#include "core/paths.h"
#include "sites_fixture.h"
#include "storage/message_store.h"
#include "storage/site_store.h"
#include "storage/store_file.h"

namespace tdw::test {
namespace {

class SiteCommandsTest : public SitesTest {
 protected:
  // The built-in site and five subscribed ones, each with one posting.
  void AddSixSites() {
    // The order of adding fixes the numbers the tests rely on: this site becomes row 0, and
    // "siteN" becomes row N.
    AddSite("ケルモラ", "support.tidewell.example/popup/tdwinfo.txt");
    for (int i = 1; i <= 5; ++i) {
      const std::string n = std::to_string(i);
      const int32_t site = AddSite("site" + n, "host" + n + ".example/p.txt", "Plug" + n);
      AddPosting(site, "subject" + n, "2026/12/0" + n + " 10:00:00");
    }
  }

  // Call this after setting openWindows: the second question is queued only when the first answer
  // is Yes and a window is open at this moment. Otherwise the second argument has no effect.
  void ExpectRemoveQuestions(MessageAnswer first, MessageAnswer second) {
    platform.ExpectMessage("サイトデータを削除してよろしいですか?", MessageStyle::kYesNo, first);
    if (first == MessageAnswer::kYes && !platform.openWindows.empty()) {
      platform.ExpectMessage(
          "サイトを削除する為、全ての履歴とポップアップ情報とサイト情報のウインドウを閉じます。"
          "よろしいですか?",
          MessageStyle::kYesNoCancel, second);
    }
  }
};

TEST_F(SiteCommandsTest, RemovingSiteThreeMovesTheLaterSitesDownWithAllTheirFields) {
  AddSixSites();
  // Site 3's posting arrived, and its record of what it announced is kept.
  const PopupInfo posting = StoredMessage(Posting("subject3", "2026/12/03 10:00:00"));
  NoteArrival(3, posting);
  ASSERT_TRUE(AnnouncedPostings(3).WasAnnounced(posting));
  // Copies, because the removal shifts the live table and lines; afterwards old row 4 is compared
  // with new row 3, and old row 5 with new row 4.
  const std::vector<SiteEntry> before = SiteTable;
  const std::vector<std::string> linesBefore = platform.siteLines;
  ExpectRemoveQuestions(MessageAnswer::kYes, MessageAnswer::kYes);

  RemoveSite(3);

  ASSERT_EQ(SiteTable.size(), 5u);
  EXPECT_EQ(SiteTable[3], before[4]);
  EXPECT_EQ(SiteTable[4], before[5]);
  EXPECT_EQ(SiteTable[4].pluginName, "Plug5");
  EXPECT_EQ(platform.siteLines,
            (std::vector<std::string>{linesBefore[0], linesBefore[1], linesBefore[2],
                                      linesBefore[4], linesBefore[5]}));
  // The store must have shifted exactly as the table did, since the same number is used to read
  // both.
  for (int32_t n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    SiteEntry stored;
    ASSERT_EQ(ReadSite(stored, n), 0);
    EXPECT_EQ(stored, SiteTable[static_cast<size_t>(n)]);
  }
  // Records now run from 0 to 4, so number 5 must no longer read; success here would mean the last
  // record was left behind twice.
  SiteEntry past;
  EXPECT_NE(ReadSite(past, 5), 0);
  for (const char* extension : {".HED", ".ARC", ".UNR", ".IDS"}) {
    EXPECT_FALSE(FileExists(MessagePath("site3", extension))) << extension;
  }
  EXPECT_EQ(Arrivals.count("site3"), 0u);
  // The removed site's posting was the only arrival noted, so its unread count must leave the
  // total as well.
  EXPECT_EQ(UnreadTotal(), 0);
  // Each posting carries its site's original number in date and subject, so "subject4" under row 3
  // shows that the history moved with its site.
  EXPECT_EQ(HistoryHeaderLines(3), std::vector<std::string>{"2026/12/04 10:00:00   subject4"});
  EXPECT_EQ(HistoryHeaderLines(4), std::vector<std::string>{"2026/12/05 10:00:00   subject5"});
  EXPECT_FALSE(platform.busy);
}

TEST_F(SiteCommandsTest, RemovalAnsweredNoChangesNothing) {
  struct Case {
    const char* name;
    bool windowOpen;
    MessageAnswer first;
    MessageAnswer second;  // not asked after a first No
  };
  const Case cases[] = {
      {"first question No", false, MessageAnswer::kNo, MessageAnswer::kNo},
      {"popup open, second question No", true, MessageAnswer::kYes, MessageAnswer::kNo},
      {"popup open, second question Cancel", true, MessageAnswer::kYes, MessageAnswer::kCancel},
  };
  // Added once for all the cases: each must leave everything as it was, so the next starts from
  // the same six sites.
  AddSixSites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.openWindows.clear();
    if (c.windowOpen) platform.openWindows.insert(7);
    const std::vector<SiteEntry> before = SiteTable;
    ExpectRemoveQuestions(c.first, c.second);

    RemoveSite(2);

    EXPECT_EQ(SiteTable, before);
    EXPECT_EQ(platform.siteLines.size(), 6u);
    EXPECT_EQ(platform.closeOtherWindowsCalls, 0);
    EXPECT_TRUE(FileExists(MessagePath("site2", ".HED")));
    SiteEntry stored;
    ASSERT_EQ(ReadSite(stored, 2), 0);
    EXPECT_EQ(stored.name, "site2");
  }
}

// Three windows are open, yet one request closes them all; the count is of calls, not of windows.
TEST_F(SiteCommandsTest, RemovalClosesTheOtherWindowsAfterTheSecondYes) {
  AddSixSites();
  platform.openWindows = {1, 2, 3};
  ExpectRemoveQuestions(MessageAnswer::kYes, MessageAnswer::kYes);

  RemoveSite(5);

  EXPECT_EQ(platform.closeOtherWindowsCalls, 1);
  EXPECT_EQ(SiteTable.size(), 5u);
  EXPECT_EQ(platform.siteLines.size(), 5u);
}

// Row 0 is refused before any question, so only the refusal is queued.
TEST_F(SiteCommandsTest, BuiltInSiteCannotBeRemoved) {
  AddSixSites();
  platform.ExpectMessage("ケルモラのサイトは更新・削除できません。", MessageStyle::kStop);

  RemoveSite(0);

  EXPECT_EQ(SiteTable.size(), 6u);
  EXPECT_EQ(platform.siteLines.size(), 6u);
}

TEST_F(SiteCommandsTest, UndeletableMessageFileStillRemovesTheRowAndLine) {
  AddSixSites();
  // Copied before the removal, which moves this site from row 4 to row 3.
  const SiteEntry fourth = SiteTable[4];
  ExpectRemoveQuestions(MessageAnswer::kYes, MessageAnswer::kYes);
  platform.ExpectMessage("MSGsite3.HEDが削除できません。", MessageStyle::kStop);
  InjectFileFault(FileOp::kDelete, 1, EACCES, DataDir + "MSGsite3.HED");

  RemoveSite(3);
  // Lifted before the checks, so that they read the store without the injected failure.
  ClearFileFault();

  // The record left the store, so row 3 and line 3 must go too: site 4 is record 3 now.
  ASSERT_EQ(SiteTable.size(), 5u);
  EXPECT_EQ(SiteTable[3], fourth);
  EXPECT_EQ(platform.siteLines.size(), 5u);
  SiteEntry stored;
  ASSERT_EQ(ReadSite(stored, 3), 0);
  EXPECT_EQ(stored, fourth);
  EXPECT_FALSE(platform.busy);
}

TEST_F(SiteCommandsTest, RecordThatCannotBeDeletedKeepsTheRowAndLine) {
  AddSixSites();
  // A row the store does not hold: the deletion fails before anything is deleted.
  SiteTable.push_back(SiteEntry{"ghost", "ghost.example/", false, true, false, "", ""});
  // The line is added with the row, so both have seven entries while the store holds records 0 to
  // 5; number 6 is therefore unknown to it.
  platform.siteLines.push_back("ghost");
  ExpectRemoveQuestions(MessageAnswer::kYes, MessageAnswer::kYes);
  platform.ExpectMessage("TDWSITE.HEDで存在しないデータの読み込み処理が発生しました。",
                         MessageStyle::kStop);

  RemoveSite(6);

  EXPECT_EQ(SiteTable.size(), 7u);
  EXPECT_EQ(platform.siteLines.size(), 7u);
}

struct OpenCase {
  const char* name;
  std::vector<PopupInfo> records;  // oldest first
  std::vector<int32_t> deleted;    // record numbers deleted afterwards
  // Only emptiness matters: "x" means that something must open, and the actual target is taken
  // from the record the case was built with.
  std::string expectedTarget;      // "" when the notice is expected
};

PopupInfo WithContact(const std::string& subject, const std::string& url, const std::string& mail) {
  PopupInfo record = Posting(subject, "2026/12/01 10:00:00");
  record.URL = url;
  record.AdminEMail = mail;
  return record;
}

PopupInfo Notice() {
  PopupInfo record = Posting("Error Code: 404", "2026/12/02 10:00:00");
  record.Kind = PostingKind::kNotice;
  return record;
}

// The newest record that still reads decides alone. A notice after a posting gives the "no
// information" message although the older posting has both addresses, while a deleted newest
// record is skipped and the one before it is used.
TEST_F(SiteCommandsTest, HomePageAndMailComeFromTheLastReadableRecord) {
  using Field = void (*)(int32_t);
  struct Command {
    const char* name;
    Field run;
    // A member pointer lets one loop check both commands, each against the field it should have
    // opened.
    std::string PopupInfo::*field;
    const char* missing;
  };
  const Command commands[] = {
      {"home page", OpenHomePage, &PopupInfo::URL, "ホームページの情報がありません。"},
      {"mail", SendMailToAdmin, &PopupInfo::AdminEMail, "管理者のemailｱﾄﾞﾚｽの情報がありません。"},
  };
  const PopupInfo full = WithContact("a", "http://www.site.example/", "admin@site.example");
  const OpenCase cases[] = {
      {"one posting", {full}, {}, "x"},
      {"notice after a posting", {full, Notice()}, {}, ""},
      {"deleted newest record passed over", {full, WithContact("b", "", "")}, {1}, "x"},
      {"no records", {}, {}, ""},
      {"only deleted records", {full}, {0}, ""},
  };
  for (const OpenCase& c : cases) {
    // The table grows with each case, so its size gives every site a name and address of its own.
    const std::string n = std::to_string(SiteTable.size());
    const int32_t site = AddSite("site" + n, "h" + n + ".example/");
    for (const PopupInfo& record : c.records) AddRecord(site, record);
    // Record numbers count from 0 at the oldest, so {1} deletes the second record added.
    for (const int32_t n : c.deleted) DeleteMessage(n, site);
    for (const Command& command : commands) {
      SCOPED_TRACE(std::string(c.name) + ", " + command.name);
      // Both commands run on the same site; without clearing, the mail check would also see the
      // home page.
      platform.shellOpened.clear();
      if (c.expectedTarget.empty()) platform.ExpectMessage(command.missing, MessageStyle::kOk);

      command.run(site);

      if (c.expectedTarget.empty()) {
        EXPECT_TRUE(platform.shellOpened.empty());
      } else {
        // The bare mail address goes to the desktop unchanged; the Qt layer adds "mailto:".
        EXPECT_EQ(platform.shellOpened, std::vector<std::string>{full.*command.field});
      }
    }
  }
}

// A file: address is not a web page, and in a mailto: link a "?" starts extra header fields. Both
// are refused with a message quoting the value, and nothing reaches the desktop.
TEST_F(SiteCommandsTest, HomePageAndMailOpenOnlyWhatTheirFieldsAreFor) {
  const int32_t site = AddSite("hostile", "hostile.example/");
  AddRecord(site, WithContact("a", "file:///etc/passwd", "admin@site.example?attach=/etc/passwd"));
  platform.ExpectMessage("このアドレスは開けません。\r\nfile:///etc/passwd",
                         MessageStyle::kExclamation);
  platform.ExpectMessage(
      "このメールアドレスにはメールを送信できません。\r\nadmin@site.example?attach=/etc/passwd",
      MessageStyle::kExclamation);

  OpenHomePage(site);
  SendMailToAdmin(site);

  EXPECT_TRUE(platform.shellOpened.empty());
}

TEST_F(SiteCommandsTest, MissingMessageHeaderFileShowsTheStoreText) {
  const int32_t site = AddSite("gone", "gone.example/");
  std::filesystem::remove(MessagePath("gone", ".HED"));
  const std::string text = MessagePath("gone", ".HED") + "が見つかりません。";
  platform.ExpectMessage(text, MessageStyle::kStop);
  // Queued twice because each of the two commands reads the history itself and reports the missing
  // file.
  platform.ExpectMessage(text, MessageStyle::kStop);

  OpenHomePage(site);
  SendMailToAdmin(site);

  EXPECT_TRUE(platform.shellOpened.empty());
}

}  // namespace
}  // namespace tdw::test
