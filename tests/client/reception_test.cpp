#include "client/reception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/arrivals.h"
#include "client/history_commands.h"
#include "client/poll_clock.h"
#include "client/popup_cap.h"
#include "client/site_commands.h"
#include "client/site_list_line.h"
#include "client/site_settings.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/text.h"
#include "reception_fixture.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "storage/store_file.h"
#include "support/error_of.h"

namespace tdw {
namespace {

using ::testing::ElementsAre;

class Reception : public test::ReceptionTest {
 protected:
  // One run's rows for the sites, each bringing the postings "<site's name>1" … "<name><count>",
  // newest first, dated a day apart.
  struct Rows {
    // One entry for each site plus a closing one. The rows name their site by address, not by
    // number, so they stay valid when sites are removed during a run.
    CheckList list;
    ResultList results;
  };

  static Rows RowsFor(const std::vector<int32_t>& sites, int count) {
    Rows rows;
    for (const int32_t site : sites) {
      CheckEntry row;
      row.address = SiteTable.at(static_cast<size_t>(site)).address;
      row.firstResult = static_cast<int32_t>(rows.results.size());
      row.resultCount = count;
      rows.list.push_back(row);
      const std::string name = SiteTable.at(static_cast<size_t>(site)).name;
      for (int p = count; p >= 1; --p) {
        rows.results.push_back(
            Posting(name + std::to_string(p),
                    "2024/01/" + std::string(p < 10 ? "0" : "") + std::to_string(p) + " 00:00:00"));
      }
    }
    return rows;
  }

  void TearDown() override {
    // The fault is set by a free function and not held by the fixture, so it could otherwise reach
    // into the next test.
    ClearFileFault();
    ReceptionTest::TearDown();
  }
};

TEST_F(Reception, NewestFirstFileIsStoredOldestFirstWithOneSound) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  EnableSound();
  Options.popupDialog = true;
  Receive(site,
          {Posting("三", "2024/03/01 00:00:00"), Posting("二", "2024/02/01 00:00:00"),
           Posting("一", "2024/01/01 00:00:00")},
          RunOrigin::kTimer);
  EXPECT_THAT(Subjects(site), ElementsAre("一", "二", "三"));
  ASSERT_EQ(platform.popups.size(), 3u);
  EXPECT_EQ(platform.popups[0].record.Subject, "一");
  EXPECT_EQ(platform.popups[2].record.Subject, "三");
  EXPECT_EQ(platform.popups[2].site, site);
  EXPECT_THAT(platform.events, ElementsAre("sound", "popup", "popup", "popup"));
  EXPECT_EQ(platform.siteLines[0], SiteListLine("サイト", "a.example/info.txt", "2024/03/01", 0));
}

TEST_F(Reception, ARunRefreshesEachSitesLineOnceAfterItsLastPosting) {
  const int32_t a = AddSite("A", "a.example/info.txt");
  const int32_t b = AddSite("B", "b.example/info.txt");
  const int32_t c = AddSite("C", "c.example/info.txt");
  const Rows rows = RowsFor({a, b, c}, 20);
  Receive(c, RowsFor({c}, 19).results, RunOrigin::kTimer);
  platform.lineBatches.clear();

  ReceiveResults(rows.list, rows.results, RunOrigin::kTimer);

  // C's only new posting is its 20th; lines go to the desktop before each turn, as one call.
  EXPECT_THAT(platform.lineBatches, ElementsAre(ElementsAre(a), ElementsAre(b), ElementsAre(c)));
  EXPECT_EQ(platform.siteLines[0], SiteListLine("A", "a.example/info.txt", "2024/01/20", 0));
  EXPECT_EQ(platform.siteLines[1], SiteListLine("B", "b.example/info.txt", "2024/01/20", 0));
  EXPECT_EQ(platform.siteLines[2], SiteListLine("C", "c.example/info.txt", "2024/01/20", 0));

  platform.lineBatches.clear();
  ReceiveResults(rows.list, rows.results, RunOrigin::kTimer);
  EXPECT_TRUE(platform.lineBatches.empty()) << "nothing new changes no line";
}

// The line shows the date of the newest posting its history holds (never a notice's), kept as
// reception writes: the date a new start reads back from the store; for an undated posting the
// time it arrived, which the run's fetch status records.
TEST_F(Reception, TheLineShowsTheDateOfTheHistorysNewestPosting) {
  constexpr int64_t kAskedAt = 1735711200;  // the run's clock
  SetPollClock([] { return kAskedAt; });
  struct Case {
    const char* name;
    std::function<void(int32_t)> history;  // the history before the run
    std::vector<PopupInfo> fetched;
    std::string date;  // "" for the time the run asked the site
  };
  PopupInfo moved = Posting("二", "2024/01/02 00:00:00");
  moved.UpdateURL = "new.example/info.txt";
  const Case cases[] = {
      {"an empty history",
       [](int32_t) {},
       {Posting("二", "2024/01/02 00:00:00"), Posting("一", "2024/01/01 00:00:00")},
       "2024/01/02"},
      {"a notice after the latest posting, which the new posting replaces",
       [](int32_t s) {
         WriteMessage(Posting("一", "2024/01/01 00:00:00"), 0, s);
         WriteMessage(Notice("エラー", "2024/01/05 00:00:00"), 1, s);
       },
       {Posting("二", "2024/01/02 00:00:00")},
       "2024/01/02"},
      {"a notice that stays above the new posting",
       [](int32_t s) {
         WriteMessage(Posting("一", "2024/01/01 00:00:00"), 0, s);
         WriteMessage(Notice("エラー", "2024/01/05 00:00:00"), 1, s);
         WriteMessage(Notice("エラー", "2024/01/06 00:00:00"), 2, s);
       },
       {Posting("二", "2024/01/02 00:00:00")},
       "2024/01/02"},
      {"a deleted newest posting",
       [](int32_t s) {
         WriteMessage(Posting("一", "2024/01/01 00:00:00"), 0, s);
         WriteMessage(Posting("三", "2024/01/03 00:00:00"), 1, s);
         DeleteMessage(1, s);
       },
       {Posting("二", "2024/01/02 00:00:00")},
       "2024/01/02"},
      {"an announced address, whose notice comes last",
       [](int32_t s) { WriteMessage(Posting("一", "2024/01/01 00:00:00"), 0, s); },
       {moved},
       "2024/01/02"},
      {"a notice alone, over a dated posting",
       [](int32_t s) { WriteMessage(Posting("一", "2024/01/01 00:00:00"), 0, s); },
       {Notice("Error Code: 500", "2024/01/07 00:00:00")},
       "2024/01/01"},
      {"an undated posting", [](int32_t) {}, {Posting("一", "")}, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir("case" + std::to_string(n++));
    const int32_t site = AddSite("サイト", "old.example/info.txt");
    c.history(site);

    Receive(site, c.fetched, RunOrigin::kTimer);

    if (c.date.empty()) {
      EXPECT_EQ(platform.siteLines[0], SiteListLine(SiteTable[0], LocalTimeText(kAskedAt)));
    } else {
      EXPECT_EQ(platform.siteLines[0], SiteListLine(SiteTable[0], c.date));
      EXPECT_EQ(platform.siteLines[0], SiteListLine(SiteTable[0], LastPostingDate(site)));
    }
  }
  SetPollClock({});
}

TEST_F(Reception, ARowThatFailsAfterStoringShowsWhatItStored) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  InjectFileFault(FileOp::kWrite, 2, ENOSPC, DataDir + MessageFileName("MSG.ARC", site));
  platform.ExpectAnyMessage(MessageStyle::kStop);

  Receive(site, {Posting("二", "2024/01/02 00:00:00"), Posting("一", "2024/01/01 00:00:00")},
          RunOrigin::kTimer);

  ClearFileFault();
  ASSERT_THAT(Subjects(site), ElementsAre("一"));
  EXPECT_EQ(platform.siteLines[0], SiteListLine("サイト", "a.example/info.txt", "2024/01/01", 0));
}

TEST_F(Reception, SameFileAgainStoresNothingAndTheUserIsTold) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  const std::vector<PopupInfo> file = {Posting("二", "2024/02/01 00:00:00"),
                                       Posting("一", "2024/01/01 00:00:00")};
  Receive(site, file, RunOrigin::kTimer);
  platform.popups.clear();
  platform.ExpectMessage("ポップアップ情報はありません。", MessageStyle::kInformation);
  Receive(site, file, RunOrigin::kUser);
  EXPECT_THAT(Subjects(site), ElementsAre("一", "二"));
  EXPECT_TRUE(platform.popups.empty());
}

TEST_F(Reception, TimerRunWithPopupOptionOffStoresAndUpdatesTheLineSilently) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  EnableSound();
  Options.popupDialog = false;
  Receive(site, {Posting("一", "2024/01/05 10:00:00")}, RunOrigin::kTimer);
  EXPECT_THAT(Subjects(site), ElementsAre("一"));
  EXPECT_EQ(platform.siteLines[0], SiteListLine("サイト", "a.example/info.txt", "2024/01/05", 0));
  EXPECT_TRUE(platform.popups.empty());
  EXPECT_TRUE(platform.soundsPlayed.empty());
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(Reception, ListLineShowsTheFirstTenCharactersOfTheDate) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  Receive(site, {Posting("一", "令和六年一月五日午前十時")}, RunOrigin::kTimer);
  EXPECT_EQ(platform.siteLines[0],
            SiteListLine("サイト", "a.example/info.txt", "令和六年一月五日午前", 0));
}

TEST_F(Reception, UserRunAnnouncesWhateverThePopupOptionSays) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  Options.popupDialog = false;
  Receive(site, {Posting("一", "2024/01/05 10:00:00")}, RunOrigin::kUser);
  EXPECT_EQ(platform.popups.size(), 1u);
}

TEST_F(Reception, NoticeIsAlwaysShownWithTheSoundAndTheNextPostingTakesItsNumber) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  EnableSound();
  Options.popupDialog = false;
  Receive(site, {Posting("一", "2024/01/01 00:00:00")}, RunOrigin::kTimer);
  Receive(site, {Notice("Error Code: 404", "2024/01/02 00:00:00")}, RunOrigin::kTimer);
  Receive(site, {Notice("Error Code: 500", "2024/01/03 00:00:00")}, RunOrigin::kTimer);
  EXPECT_THAT(Subjects(site), ElementsAre("一", "Error Code: 500"))
      << "the second error replaces the first";
  EXPECT_THAT(platform.events, ElementsAre("sound", "popup", "sound", "popup"));

  Receive(site, {Posting("二", "2024/01/04 00:00:00")}, RunOrigin::kTimer);
  EXPECT_THAT(Subjects(site), ElementsAre("一", "二"));
}

TEST_F(Reception, NoticesPlayTheSoundEachTimePostingsOncePerRun) {
  const int32_t a = AddSite("A", "a.example/info.txt");
  const int32_t b = AddSite("B", "b.example/info.txt");
  EnableSound();
  CheckList list(2);
  list[0].address = "a.example/info.txt";
  list[0].resultCount = 2;
  list[1].address = "b.example/info.txt";
  list[1].firstResult = 2;
  list[1].resultCount = 2;
  const ResultList results = {
      Posting("a2", "2024/01/02 00:00:00"), Posting("a1", "2024/01/01 00:00:00"),
      Notice("Error Code: 404", "2024/01/03 00:00:00"), Posting("b1", "2024/01/01 00:00:00")};
  ProcessResults(list, results, RunOrigin::kUser);
  EXPECT_THAT(platform.events, ElementsAre("sound", "popup", "popup", "popup", "sound", "popup"));
  EXPECT_THAT(Subjects(a), ElementsAre("a1", "a2"));
  EXPECT_THAT(Subjects(b), ElementsAre("b1", "Error Code: 404"));
}

TEST_F(Reception, RowOfAnUnknownAddressIsSkipped) {
  AddSite("A", "a.example/info.txt");
  CheckList list(1);
  list[0].address = "gone.example/info.txt";
  list[0].resultCount = 1;
  platform.ExpectMessage("ポップアップ情報はありません。", MessageStyle::kInformation);
  ProcessResults(list, {Posting("x", "2024/01/01 00:00:00")}, RunOrigin::kUser);
  EXPECT_TRUE(History(0).empty());
}

// A record is measured against the last entry that is not a notice: a later date is new, an equal
// date needs another subject, and an older date is rejected. In the last case the record of
// January 1, 12:00 is later than the notice of January 1, 00:00 but older than the posting of
// January 2, so it is not stored. Comparing with the notice would have let it in.
TEST_F(Reception, NewnessAgainstTheLatestPosting) {
  struct Case {
    const char* name;
    std::vector<PopupInfo> stored;
    PopupInfo record;
    bool isNew;
  } cases[] = {
      {"empty store rejects a record with no subject and no date", {}, Posting("", ""), false},
      {"empty store takes a record with only a subject", {}, Posting("s", ""), true},
      {"empty store takes a record with only a date", {}, Posting("", "2024/01/01"), true},
      {"a store of notices only takes even an empty record",
       {Notice("Error Code: 404", "2024/01/01 00:00:00")},
       Posting("", ""),
       true},
      {"equal date and subject is a duplicate",
       {Posting("s", "2024/01/01 00:00:00")},
       Posting("s", "2024/01/01 00:00:00"),
       false},
      {"equal date with another subject is new",
       {Posting("s", "2024/01/01 00:00:00")},
       Posting("t", "2024/01/01 00:00:00"),
       true},
      {"an older date is old",
       {Posting("s", "2024/01/02 00:00:00")},
       Posting("t", "2024/01/01 23:59:59"),
       false},
      {"a later date is new",
       {Posting("s", "2024/01/02 00:00:00")},
       Posting("s", "2024/01/02 00:00:01"),
       true},
      {"a latest posting without a date takes any other subject",
       {Posting("s", "")},
       Posting("t", ""),
       true},
      // The store keeps "?" for a character without a code page 932 form.
      {"an undecodable byte's replacement in the subject: the same posting is a duplicate",
       {Posting("A\uFFFDB", "2024/01/01 00:00:00")},
       Posting("A\uFFFDB", "2024/01/01 00:00:00"),
       false},
      {"a plugin's subject outside code page 932: the same posting is a duplicate",
       {Posting("Caf\u00e9", "2024/01/01 00:00:00")},
       Posting("Caf\u00e9", "2024/01/01 00:00:00"),
       false},
      {"a replacement character in the date: the same posting is a duplicate",
       {Posting("s", "2024/01/01 00:00:0\uFFFD")},
       Posting("s", "2024/01/01 00:00:0\uFFFD"),
       false},
      {"such a subject differing in a real character is new",
       {Posting("A\uFFFDB", "2024/01/01 00:00:00")},
       Posting("A\uFFFDC", "2024/01/01 00:00:00"),
       true},
      {"the notice after the latest posting is passed over",
       {Posting("s", "2024/01/02 00:00:00"), Notice("Error Code: 404", "2024/01/01 00:00:00")},
       Posting("t", "2024/01/01 12:00:00"),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own site in the shared data folder, numbered so that the names of the
    // message files differ. The equal addresses do no harm because StorePosting is given the
    // site's number.
    const int32_t site = AddSite("site" + std::to_string(SiteTable.size()), "h/");
    for (size_t n = 0; n < c.stored.size(); ++n) {
      // Written straight to the store, so that the prepared entries don't pass through the newness
      // check under test.
      WriteMessage(c.stored[n], static_cast<int32_t>(n), site);
    }
    EXPECT_EQ(StorePosting(site, c.record), c.isNew);
    if (!c.isNew) {
      EXPECT_EQ(History(site).size(), c.stored.size()) << "nothing was written";
    }
  }
}

TEST_F(Reception, NewPostingTakesThePlaceOfADeletedEntryAfterTheLatest) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  Receive(site, {Posting("二", "2024/01/02 00:00:00"), Posting("一", "2024/01/01 00:00:00")},
          RunOrigin::kTimer);
  DeleteMessage(1, site);
  ASSERT_EQ(History(site).size(), 2u);
  ASSERT_EQ(History(site)[1].result, -1);
  EXPECT_TRUE(StorePosting(site, Posting("三", "2024/01/03 00:00:00")));
  EXPECT_THAT(Subjects(site), ElementsAre("一", "三"));
}

TEST_F(Reception, AnnouncedNameWithASlashRenamesTheSiteAndItsFiles) {
  const int32_t site = AddSite("(サイト名未取得[0])", "a.example/info.txt");
  PopupInfo record = Posting("一", "2024/01/01 00:00:00");
  record.SiteName = "たいどうぇる/さぽーと";
  ASSERT_TRUE(StorePosting(site, record));

  // The slash is dropped because it cannot stand in a file name. The table, the site store, both
  // message files and the list line must agree on the shortened name, since the history is found
  // through it.
  EXPECT_EQ(SiteTable[0].name, "たいどうぇるさぽーと");
  SiteEntry stored;
  ASSERT_EQ(ReadSite(stored, site), 0);
  EXPECT_EQ(stored.name, "たいどうぇるさぽーと");
  EXPECT_TRUE(MessageFileExists("たいどうぇるさぽーと", ".HED"));
  EXPECT_TRUE(MessageFileExists("たいどうぇるさぽーと", ".ARC"));
  // The files are moved, not copied: leftovers under the old name would belong to no site.
  EXPECT_FALSE(MessageFileExists("(サイト名未取得[0])", ".HED"));
  EXPECT_FALSE(MessageFileExists("(サイト名未取得[0])", ".ARC"));
  EXPECT_THAT(Subjects(site), ElementsAre("一"));
  EXPECT_EQ(platform.siteLines[0],
            SiteListLine("たいどうぇるさぽーと", "a.example/info.txt", "2024/01/01", 0));
}

// A name counts as taken when another site's message files bear it. With "Shop" and "Shop #2" in
// use the search stops at "Shop #1", the first free number, and does not continue after the
// highest.
TEST_F(Reception, NameTakenByAnotherSitesFilesGetsTheLowestFreeNumber) {
  struct Case {
    const char* name;
    std::vector<std::string> taken;
    std::string expected;
  } cases[] = {
      {"plain name free", {}, "Shop"},
      {"plain name taken", {"Shop"}, "Shop #1"},
      {"plain name and #1 taken", {"Shop", "Shop #1"}, "Shop #2"},
      {"a gap is filled", {"Shop", "Shop #2"}, "Shop #1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    for (const auto& other : c.taken) AddSite(other, "other.example/" + other);
    // Added after the others, so its number equals the count of taken names.
    const int32_t site = AddSite("new", "new.example/");
    PopupInfo record = Posting("一", "2024/01/01 00:00:00");
    record.SiteName = "Shop";
    ASSERT_TRUE(StorePosting(site, record));
    EXPECT_EQ(SiteTable[static_cast<size_t>(site)].name, c.expected);
    EXPECT_TRUE(MessageFileExists(c.expected, ".HED"));
    EXPECT_TRUE(MessageFileExists(c.expected, ".ARC"));
    EXPECT_FALSE(MessageFileExists("new", ".HED"));
  }
}

// The site's own files count as taken too. On day 0 "Shop #1" is free; on day 1 the site itself
// holds it and moves to "Shop #2"; that frees "Shop #1" again for day 2.
TEST_F(Reception, NumberedSiteAlternatesBetweenTwoNumbersWhileThePlainNameIsTaken) {
  AddSite("Shop", "shop.example/");
  const int32_t site = AddSite("new", "new.example/");
  const char* expected[] = {"Shop #1", "Shop #2", "Shop #1", "Shop #2"};
  for (int day = 0; day < 4; ++day) {
    SCOPED_TRACE(day);
    // The subject stays the same, so the advancing date is what makes each posting new; a
    // duplicate would be rejected and rename nothing.
    PopupInfo record = Posting("p", "2024/01/0" + std::to_string(day + 1) + " 00:00:00");
    record.SiteName = "Shop";
    ASSERT_TRUE(StorePosting(site, record));
    EXPECT_EQ(SiteTable[1].name, expected[day]);
  }
  EXPECT_EQ(History(site).size(), 4u) << "the history moves along with every rename";
  EXPECT_FALSE(MessageFileExists("Shop #1", ".HED"));
  EXPECT_TRUE(MessageFileExists("Shop", ".HED"));
}

// The renames of a run: every site's files get their new name as a second name, and the site
// store takes all the new names in one journaled operation at the run's end.
TEST_F(Reception, ARunsRenamesLinkTheFilesAndStoreTheNamesOnceAtItsEnd) {
  std::vector<int32_t> sites;
  for (int k = 0; k < 3; ++k) {
    sites.push_back(AddSite("(サイト名未取得[" + std::to_string(k) + "])",
                            "s" + std::to_string(k) + ".example/"));
  }
  Rows rows = RowsFor(sites, 2);
  for (size_t k = 0; k < rows.results.size(); ++k)
    rows.results[k].SiteName = "店" + std::to_string(k / 2);
  std::map<FileOp, int> calls;
  int journals = 0;
  SetFileCallHook([&](FileOp op, const std::string& path) {
    ++calls[op];
    if (op == FileOp::kOpen && path.ends_with(".JNL")) ++journals;
  });
  ProcessResults(rows.list, rows.results, RunOrigin::kTimer);
  SetFileCallHook({});

  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const std::string name = "店" + std::to_string(k);
    EXPECT_EQ(SiteTable[static_cast<size_t>(k)].name, name);
    SiteEntry stored;
    ASSERT_EQ(ReadSite(stored, k), 0);
    EXPECT_EQ(stored.name, name);
    EXPECT_THAT(Subjects(k), ElementsAre("(サイト名未取得[" + std::to_string(k) + "])1",
                                         "(サイト名未取得[" + std::to_string(k) + "])2"));
    for (const char* extension : {".HED", ".ARC", ".UNR", ".IDS"}) {
      EXPECT_FALSE(MessageFileExists("(サイト名未取得[" + std::to_string(k) + "])", extension));
      EXPECT_TRUE(MessageFileExists(name, extension)) << extension;
    }
    EXPECT_EQ(UnreadCount(k), 2) << "the arrivals took the new name";
  }
  EXPECT_EQ(calls[FileOp::kCopy], 0) << "nothing is copied";
  EXPECT_EQ(calls[FileOp::kLink], 12)
      << "each file gets its new name once: the message files and their side files";
  EXPECT_EQ(journals, 1) << "the site store takes every new name in one operation";
  EXPECT_EQ(platform.siteLines[0], SiteListLine("店0", "s0.example/", "2024/01/02", 0));
}

TEST_F(Reception, ARunRenamesAsOneRecordAfterAnotherDoes) {
  // What separate stores give (the site alternates between two numbers while the plain name is
  // taken) one run gives as well, its files taking back a name they bore earlier in the run.
  for (const int postings : {1, 2, 3, 4}) {
    SCOPED_TRACE(postings);
    FreshDataDir("alternating" + std::to_string(postings));
    AddSite("Shop", "shop.example/");
    const int32_t site = AddSite("new", "new.example/");
    Rows rows = RowsFor({site}, postings);
    for (PopupInfo& record : rows.results) record.SiteName = "Shop";
    ProcessResults(rows.list, rows.results, RunOrigin::kTimer);

    const std::string expected = postings % 2 == 1 ? "Shop #1" : "Shop #2";
    const std::string other = postings % 2 == 1 ? "Shop #2" : "Shop #1";
    EXPECT_EQ(SiteTable[1].name, expected);
    SiteEntry stored;
    ASSERT_EQ(ReadSite(stored, site), 0);
    EXPECT_EQ(stored.name, expected);
    EXPECT_EQ(History(site).size(), static_cast<size_t>(postings));
    EXPECT_FALSE(MessageFileExists(other, ".HED"));
    EXPECT_FALSE(MessageFileExists("new", ".HED"));
  }
}

TEST_F(Reception, RenamesWhoseNamesCannotBeStoredAtTheRunsEndAreStoredAtTheNextRunsEnd) {
  const int32_t site = AddSite("(サイト名未取得[0])", "a.example/");
  Rows rows = RowsFor({site}, 1);
  rows.results[0].SiteName = "店";
  // The site store's journal cannot be written: the operation fails before anything changes.
  InjectFileFault(FileOp::kWrite, 1, ENOSPC, DataDir + "TDWSITE.JNL");
  platform.ExpectMessage(Tr(kTextAccessError, {DataDir + "TDWSITE.JNL"}), MessageStyle::kStop);
  ProcessResults(rows.list, rows.results, RunOrigin::kTimer);
  ClearFileFault();

  EXPECT_EQ(SiteTable[0].name, "店");
  SiteEntry stored;
  ASSERT_EQ(ReadSite(stored, site), 0);
  EXPECT_EQ(stored.name, "(サイト名未取得[0])");
  EXPECT_TRUE(MessageFileExists("(サイト名未取得[0])", ".HED")) << "the name the store bears";
  EXPECT_THAT(Subjects(site), ElementsAre("(サイト名未取得[0])1"));

  ProcessResults({}, {}, RunOrigin::kTimer);
  ASSERT_EQ(ReadSite(stored, site), 0);
  EXPECT_EQ(stored.name, "店");
  EXPECT_FALSE(MessageFileExists("(サイト名未取得[0])", ".HED"));
  EXPECT_THAT(Subjects(site), ElementsAre("(サイト名未取得[0])1"));
}

// The announced name is reduced first and compared with "AB" afterwards: "A:B" becomes "AB" and
// changes nothing, while "///" becomes empty and is ignored. The NUL case passes its length of 3,
// as a string built from the bare literal would end before the NUL.
TEST_F(Reception, AnnouncedNameLosesWhatAFileNameCannotHold) {
  struct Case {
    const char* name;
    std::string announced;
    std::string expected;
  } cases[] = {
      {"only invalid characters differ: no rename", "A:B", "AB"},
      {"nothing but invalid characters: ignored", "///", "AB"},
      {"a NUL would cut the file name short", std::string("C\0D", 3), "CD"},
      // The site store would give such characters back as "?", naming files no site has.
      {"an undecodable byte's replacement character", "Bad\uFFFDName", "BadName"},
      {"a character outside code page 932", "Caf\u00e9", "Caf"},
      {"only such characters differ: no rename", "AB\u00e9", "AB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    const int32_t site = AddSite("AB", "a.example/");
    PopupInfo record = Posting("一", "2024/01/01 00:00:00");
    record.SiteName = c.announced;
    // The posting is stored whether or not its name was usable.
    ASSERT_TRUE(StorePosting(site, record));
    EXPECT_EQ(SiteTable[0].name, c.expected);
    SiteEntry stored;
    ASSERT_EQ(ReadSite(stored, site), 0);
    EXPECT_EQ(stored.name, c.expected);
    EXPECT_TRUE(MessageFileExists(c.expected, ".HED"));
    EXPECT_THAT(Subjects(site), ElementsAre("一"));
  }
}

// The 7 bytes are "MSG" and ".HED". With a limit of 255 the room is 248 bytes, and 248 / 3 * 3 =
// 246 keeps 82 whole kanji where a cut at 248 would split the next one. In the last case the cut
// falls right after the blank, which is then removed, leaving one byte less than the room.
TEST_F(Reception, AnnouncedNameTooLongForAFileNameIsCutToFit) {
  // What the file system takes of a name between "MSG" and ".HED", in the bytes it is given.
  const size_t room = FileNameLimit(DataDir) - 7;
  std::string kanji;
  // Three bytes each in UTF-8, 270 in all.
  for (int i = 0; i < 90; ++i) kanji += "漢";
  struct Case {
    const char* name;
    std::string announced;
    std::string expected;
  } cases[] = {
      {"300 ASCII bytes", std::string(300, 'n'), std::string(room, 'n')},
      {"90 kanji are cut at a whole character", kanji, kanji.substr(0, room / 3 * 3)},
      {"a name that just fits is kept", std::string(room, 'f'), std::string(room, 'f')},
      {"a cut name loses the blank it ends in", std::string(room - 1, 'b') + " tail",
       std::string(room - 1, 'b')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    const int32_t site = AddSite("AB", "a.example/");
    PopupInfo record = Posting("一", "2024/01/01 00:00:00");
    record.SiteName = c.announced;
    ASSERT_TRUE(StorePosting(site, record));
    EXPECT_EQ(SiteTable[0].name, c.expected);
    EXPECT_TRUE(MessageFileExists(c.expected, ".HED"));
    EXPECT_TRUE(MessageFileExists(c.expected, ".ARC"));

    // Date and subject decide newness, so the unchanged subject needs a later date for the record
    // to be stored again.
    record.UpdateDateTime = "2024/01/02 00:00:00";
    ASSERT_TRUE(StorePosting(site, record));
    // The announced name has to be cut before it is compared. The uncut name would differ from the
    // site's, and the site would then meet its own files and take a number.
    EXPECT_EQ(SiteTable[0].name, c.expected) << "the same name announced again is no rename";
    EXPECT_THAT(Subjects(site), ElementsAre("一", "一"));
  }
}

TEST_F(Reception, TakenLongNameGetsItsNumberWithinTheLimit) {
  const size_t room = FileNameLimit(DataDir) - 7;
  AddSite(std::string(room, 'n'), "other.example/");
  const int32_t site = AddSite("new", "new.example/");
  PopupInfo record = Posting("一", "2024/01/01 00:00:00");
  record.SiteName = std::string(300, 'n');
  ASSERT_TRUE(StorePosting(site, record));
  // The suffix " #1" takes three bytes, so the name gives up three: with a room of 248, 245
  // letters and the suffix fill it exactly. Appending to the full name would exceed the limit.
  const std::string numbered = std::string(room - 3, 'n') + " #1";
  EXPECT_EQ(SiteTable[1].name, numbered);
  EXPECT_TRUE(MessageFileExists(numbered, ".HED"));
}

TEST_F(Reception, TooLongAnnouncedNameNoLongerKeepsTheNextSiteFromItsPostings) {
  const int32_t a = AddSite("A", "a.example/info.txt");
  const int32_t b = AddSite("B", "b.example/info.txt");
  PopupInfo named = Posting("a1", "2024/01/01 00:00:00");
  named.SiteName = std::string(300, 'x');
  CheckList list(2);
  list[0].address = "a.example/info.txt";
  list[0].resultCount = 1;
  list[1].address = "b.example/info.txt";
  list[1].firstResult = 1;
  list[1].resultCount = 1;
  ProcessResults(list, {named, Posting("b1", "2024/01/01 00:00:00")}, RunOrigin::kUser);
  EXPECT_THAT(Subjects(a), ElementsAre("a1"));
  EXPECT_THAT(Subjects(b), ElementsAre("b1"));
  EXPECT_EQ(platform.popups.size(), 2u);
}

TEST_F(Reception, FailedCopyKeepsTheOldNameInMemoryStoreAndFiles) {
  // The side files go first, then the header and the archive.
  const char* copies[] = {".IDS", ".UNR", ".HED", ".ARC"};
  for (int failingCopy = 1; failingCopy <= 4; ++failingCopy) {
    const std::string extension = copies[failingCopy - 1];
    SCOPED_TRACE(extension + " copy fails");
    FreshDataDir("copy" + std::to_string(failingCopy));
    const int32_t site = AddSite("Old", "a.example/");
    const std::string oldName = SiteTable[0].name;
    PopupInfo record = Posting("一", "2024/01/01 00:00:00");
    record.SiteName = "New";
    InjectFileFault(FileOp::kCopy, failingCopy, EIO);
    const AppError error = test::ErrorOf([&] { StorePosting(site, record); });
    ClearFileFault();
    EXPECT_EQ(error.text, "MSG" + oldName + extension + "->MSGNew" + extension +
                              "のファイルコピーに失敗しました。");
    EXPECT_EQ(SiteTable[0].name, oldName);
    SiteEntry stored;
    ASSERT_EQ(ReadSite(stored, site), 0);
    EXPECT_EQ(stored.name, oldName);
    for (const char* file : copies) {
      EXPECT_FALSE(MessageFileExists("New", file)) << "no half-made copy is left behind: " << file;
    }
    EXPECT_THAT(Subjects(site), ElementsAre("一")) << "the record stays stored";
    EXPECT_EQ(UnreadCount(site), 1) << "and arrived under the name it keeps";
  }
}

TEST_F(Reception, AnnouncedAddressIsFollowedWithANoticeThatTheNextPostingReplaces) {
  const int32_t site = AddSite("サイト", "old.example/info.txt");
  PopupInfo same = Posting("一", "2024/01/01 00:00:00");
  same.UpdateURL = "old.example/info.txt";
  ASSERT_TRUE(StorePosting(site, same));
  EXPECT_EQ(History(site).size(), 1u) << "the address it already has changes nothing";

  PopupInfo moved = Posting("二", "2024/01/02 00:00:00");
  moved.UpdateURL = "http://new.example/info.txt";
  ASSERT_TRUE(StorePosting(site, moved));
  // Stored as the site dialog stores an address: without the scheme, so that it can be fetched.
  EXPECT_EQ(SiteTable[0].address, "new.example/info.txt");
  SiteEntry stored;
  ASSERT_EQ(ReadSite(stored, site), 0);
  EXPECT_EQ(stored.address, "new.example/info.txt");
  const auto history = History(site);
  ASSERT_EQ(history.size(), 3u);
  const PopupInfo& notice = history[2].record;
  EXPECT_EQ(notice.Subject, "ＵＲＬが更新されました");
  EXPECT_EQ(notice.Kind, PostingKind::kNotice);
  EXPECT_EQ(notice.Body, "old.example/info.txt -> \r\nnew.example/info.txt");
  EXPECT_EQ(notice.UpdateDateTime.size(), 19u);
  EXPECT_TRUE(notice.URL.empty() && notice.SiteName.empty() && notice.UpdateURL.empty());
  EXPECT_TRUE(platform.popups.empty()) << "the notice is for the history only";

  PopupInfo again = Posting("三", "2024/01/03 00:00:00");
  again.UpdateURL = "HTTP://NEW.example/info.txt";
  ASSERT_TRUE(StorePosting(site, again));
  EXPECT_THAT(Subjects(site), ElementsAre("一", "二", "三"))
      << "the address the site has, in other letters, is no new address";
  EXPECT_EQ(SiteTable[0].address, "new.example/info.txt");
}

TEST_F(Reception, AddressNoticeReusesADeletedEntryAtTheEnd) {
  const int32_t site = AddSite("サイト", "old.example/info.txt");
  ASSERT_TRUE(StorePosting(site, Posting("一", "2024/01/01 00:00:00")));
  ASSERT_TRUE(StorePosting(site, Posting("二", "2024/01/02 00:00:00")));
  ASSERT_TRUE(StorePosting(site, Posting("三", "2024/01/03 00:00:00")));
  DeleteMessage(2, site);
  DeleteMessage(1, site);
  PopupInfo moved = Posting("四", "2024/01/04 00:00:00");
  moved.UpdateURL = "new.example/info.txt";
  ASSERT_TRUE(StorePosting(site, moved));
  const auto history = History(site);
  // Posting 四 fills the deleted entry 1 and the notice the deleted entry 2, so the index keeps its
  // three entries instead of growing.
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[1].record.Subject, "四");
  EXPECT_EQ(history[2].record.Subject, "ＵＲＬが更新されました");
}

TEST_F(Reception, AddressNoticeCountsAnEmptyLiveEntryAndKeepsThePostingThatBroughtIt) {
  const int32_t site = AddSite("サイト", "old.example/info.txt");
  ASSERT_TRUE(StorePosting(site, Posting("一", "2024/01/01 00:00:00")));
  ASSERT_TRUE(StorePosting(site, Posting("二", "2024/01/02 00:00:00")));
  // Entry 0 stays live but loses its block: an empty record, which no read returns.
  WriteIndexEntry(MessageFileName(kMessageHeaderTemplate, site), 0, IndexEntry{kEntryLive, 0});
  PopupInfo moved = Posting("三", "2024/01/03 00:00:00");
  moved.UpdateURL = "new.example/info.txt";
  ASSERT_TRUE(StorePosting(site, moved));
  const auto history = History(site);
  // The notice goes to entry 3. Entry 0 cannot be read but is live, and has to count: counting
  // just the readable 二 and 三 would give 2, the entry of 三, and the notice would overwrite the
  // posting that announced the address.
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[0].result, -1);
  EXPECT_EQ(history[2].record.Subject, "三");
  EXPECT_EQ(history[3].record.Subject, "ＵＲＬが更新されました");
}

TEST_F(Reception, SiteThatDoesNotFollowKeepsItsAddressAndLearnsOfTheNewOne) {
  const int32_t site = AddSite("サイト", "old.example/info.txt", /*urlFollow=*/0);
  PopupInfo moved = Posting("一", "2024/01/01 00:00:00");
  moved.UpdateURL = "new.example/info.txt";
  ASSERT_TRUE(StorePosting(site, moved));
  EXPECT_EQ(SiteTable[0].address, "old.example/info.txt");
  SiteEntry stored;
  ASSERT_EQ(ReadSite(stored, site), 0);
  EXPECT_EQ(stored.address, "old.example/info.txt");
  const auto history = History(site);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[1].record.Subject, "ＵＲＬの変更が通知されました");
  EXPECT_EQ(history[1].record.Kind, PostingKind::kNotice);
  EXPECT_EQ(history[1].record.Body.rfind("old.example/info.txt -> \r\nnew.example/info.txt\r\n", 0),
            0u);
}

TEST_F(Reception, AnHttpsSiteKeepsItsAddressWhenItAnnouncesAPlainHttpOne) {
  const int32_t site = AddSite("サイト", "https://old.example/info.txt");
  PopupInfo downgraded = Posting("一", "2024/01/01 00:00:00");
  downgraded.UpdateURL = "http://new.example/info.txt";
  ASSERT_TRUE(StorePosting(site, downgraded));
  EXPECT_EQ(SiteTable[0].address, "https://old.example/info.txt");
  SiteEntry stored;
  ASSERT_EQ(ReadSite(stored, site), 0);
  EXPECT_EQ(stored.address, "https://old.example/info.txt");
  const auto history = History(site);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[1].record.Subject, "ＵＲＬの変更が通知されました");
  EXPECT_EQ(history[1].record.Body,
            "https://old.example/info.txt -> \r\nnew.example/info.txt\r\n"
            "このサイトは HTTPS で受信しているため、暗号化されない http:// のＵＲＬには"
            "変更していません。");

  PopupInfo moved = Posting("二", "2024/01/02 00:00:00");
  moved.UpdateURL = "https://secure.example/info.txt";
  ASSERT_TRUE(StorePosting(site, moved));
  EXPECT_EQ(SiteTable[0].address, "https://secure.example/info.txt") << "HTTPS to HTTPS moves";
  EXPECT_EQ(History(site).back().record.Subject, "ＵＲＬが更新されました");
}

TEST_F(Reception, CommandsInTheTurnsBetweenRowsMeetTheSitesAsTheyAreThen) {
  AddSite("built-in", "built-in.example/info.txt");
  const int32_t a = AddSite("A", "a.example/info.txt");
  const int32_t b = AddSite("B", "b.example/info.txt");
  const int32_t c = AddSite("C", "c.example/info.txt");
  Options.popupDialog = true;
  const Rows rows = RowsFor({a, b, c}, 2);
  int turns = 0;
  HistoryDeletion deletion = HistoryDeletion::kStoreChanged;
  platform.onDoEvents = [&] {
    ++turns;
    if (turns == 2) {  // before B's row: the user removes B, and C becomes site 2
      platform.ExpectMessage("サイトデータを削除してよろしいですか?", MessageStyle::kYesNo,
                             MessageAnswer::kYes);
      RemoveSite(b);
    }
    if (turns == 3) {  // before C's row: A's newest posting, just stored, deleted in its window
      deletion = DeleteHistoryLines(a, ReadHistoryLines(a), {0});
    }
  };

  ReceiveResults(rows.list, rows.results, RunOrigin::kTimer);

  EXPECT_GE(turns, 3) << "one before each row, and some while the appends are synced";
  EXPECT_EQ(deletion, HistoryDeletion::kDeleted) << "the window saw what the run had stored";
  ASSERT_EQ(SiteTable.size(), 3u);
  EXPECT_EQ(SiteTable[2].name, "C");
  EXPECT_FALSE(MessageFileExists("B", ".HED")) << "the removed site's row made no files";
  EXPECT_THAT(Subjects(2), ElementsAre("C1", "C2")) << "C's postings in C's own history";
  EXPECT_THAT(HistoryHeaderLines(a), ElementsAre("2024/01/01 00:00:00   A1"));
  std::vector<std::pair<std::string, int32_t>> shown;
  for (const test::ShownPopup& p : platform.popups) shown.emplace_back(p.record.Subject, p.site);
  EXPECT_THAT(shown, ElementsAre(std::pair<std::string, int32_t>{"A1", a},
                                 std::pair<std::string, int32_t>{"A2", a},
                                 std::pair<std::string, int32_t>{"C1", 2},
                                 std::pair<std::string, int32_t>{"C2", 2}));
}

TEST_F(Reception, LastWindowOfAScreenfulIsNotOpenedForASiteRemovedBeforeItOpens) {
  AddSite("built-in", "built-in.example/info.txt");
  const int32_t a = AddSite("A", "a.example/info.txt");
  const int32_t b = AddSite("B", "b.example/info.txt");
  Options.popupDialog = true;
  const Rows rows = RowsFor({a, b}, kPopupLimit);
  int turns = 0;
  platform.onDoEvents = [&] {
    if (++turns != 2) return;  // before B's row, with A's last window waiting: A is removed
    platform.ExpectMessage("サイトデータを削除してよろしいですか?", MessageStyle::kYesNo,
                           MessageAnswer::kYes);
    RemoveSite(a);
  };

  ReceiveResults(rows.list, rows.results, RunOrigin::kTimer);

  ASSERT_EQ(platform.popups.size(), static_cast<size_t>(kPopupLimit - 1));
  for (const test::ShownPopup& p : platform.popups) {
    EXPECT_EQ(p.site, a) << p.record.Subject << " was shown while A was still site " << a;
  }
  EXPECT_EQ(SiteTable.at(static_cast<size_t>(a)).name, "B");
  EXPECT_EQ(Subjects(a).size(), static_cast<size_t>(kPopupLimit)) << "B's postings are stored";
}

// An expression that explodes on some texts is given up on after a few of them: what it has already
// been asked of a site's postings must be their new ones alone, or a history of old postings it
// explodes on would keep it from ever seeing the news.
TEST_F(Reception, AnAlertRuleIsAskedOfNewPostingsOnly) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  const std::string exploding = std::string(3000, 'a') + "!";
  std::vector<PopupInfo> records;
  for (int day = 4; day >= 1; --day) {
    records.push_back(
        Posting(exploding + std::to_string(day), "2024/01/0" + std::to_string(day) + " 00:00:00"));
  }
  Receive(site, records, RunOrigin::kTimer);
  SiteSettings settings;
  settings.alert = {AlertMode::kOnlyMatching, AlertSyntax::kRegex, "^(a+)+$|セール", true};
  KeepSiteSettings(SiteTable[0].address, settings);
  records.insert(records.begin(), Posting("冬のセール", "2024/01/05 00:00:00"));

  Receive(site, records, RunOrigin::kUser);

  ASSERT_EQ(platform.popups.size(), 1u);
  EXPECT_EQ(platform.popups[0].record.Subject, "冬のセール");
  EXPECT_EQ(Subjects(site).size(), 5u);
}

}  // namespace
}  // namespace tdw
