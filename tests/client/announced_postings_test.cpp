// A posting already in its site's history is never stored or announced again, compared as the
// history holds it; the newness rule decides everything else.
#include "client/announced_postings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/reception.h"
#include "core/globals.h"
#include "reception_fixture.h"
#include "storage/message_store.h"

namespace tdw {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class AnnouncedOnce : public test::ReceptionTest {
 protected:
  // Receives `document` in three user's runs: the first announces what is new, the other two
  // must find nothing new.
  void ReceiveThreeTimes(int32_t site, const std::vector<PopupInfo>& document) {
    Receive(site, document, RunOrigin::kUser);
    for (int run = 2; run <= 3; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      const size_t popups = platform.popups.size();
      platform.ExpectMessage(Tr(kNothingNewText), MessageStyle::kInformation);
      Receive(site, document, RunOrigin::kUser);
      EXPECT_EQ(platform.popups.size(), popups);
    }
  }

  static std::vector<std::string> PopupSubjects(const std::vector<test::ShownPopup>& popups) {
    std::vector<std::string> subjects;
    subjects.reserve(popups.size());
    for (const test::ShownPopup& p : popups) subjects.push_back(p.record.Subject);
    return subjects;
  }
};

// The subject's first character takes bytes 507 and 508 of the stored record (no AdminEMail, a
// body of 502 bytes, empty SendFile, SendURL and SiteName): the store moves it into the second
// block, after one space.
PopupInfo AcrossTheBlockBoundary() {
  PopupInfo record;
  record.Subject = "あいうえお境界";
  record.UpdateDateTime = "2024/01/01 00:00:00";
  record.Body = std::string(500, 'x') + "\r\n";
  return record;
}

TEST_F(AnnouncedOnce, SameDocumentThreeTimesIsStoredAndAnnouncedOnce) {
  struct Case {
    const char* name;
    std::vector<PopupInfo> document;  // newest first, as sites list them
    std::vector<std::string> stored;  // the subjects as the history holds them
  } cases[] = {
      {"a NUL in the subject", {Posting("お知\0らせ"s, "2024/01/01 00:00:00")}, {"お知らせ"}},
      {"a NUL in the date", {Posting("お知らせ", "2024/01/01\0 00:00:00"s)}, {"お知らせ"}},
      {"undated postings",
       {Posting("三", ""), Posting("二", ""), Posting("一", "")},
       {"一", "二", "三"}},
      {"two postings with one date",
       {Posting("B", "2024/01/01 00:00:00"), Posting("A", "2024/01/01 00:00:00")},
       {"A", "B"}},
      {"characters without a code page 932 form",
       {Posting("Caf\u00e9", ""), Posting("A\uFFFDB", "")},
       {"A?B", "Caf?"}},
      {"a subject across a block boundary", {AcrossTheBlockBoundary()}, {" あいうえお境界"}},
      {"undated postings that repeat one another",
       {Posting("同じ", ""), Posting("別", ""), Posting("同じ", "")},
       {"同じ", "別"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    platform.popups.clear();
    const int32_t site = AddSite("サイト", "a.example/info.txt");
    ReceiveThreeTimes(site, c.document);
    EXPECT_THAT(Subjects(site), ElementsAreArray(c.stored));
    EXPECT_EQ(platform.popups.size(), c.stored.size());
  }
}

TEST_F(AnnouncedOnce, PostingIsKnownWhereverItStandsInTheHistory) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  Receive(site, {Posting("三", ""), Posting("二", ""), Posting("一", "")}, RunOrigin::kUser);
  platform.popups.clear();

  // The site lists them in another order, with one new posting among them.
  Receive(site, {Posting("二", ""), Posting("新", ""), Posting("一", ""), Posting("三", "")},
          RunOrigin::kUser);
  EXPECT_THAT(Subjects(site), ElementsAre("一", "二", "三", "新"));
  EXPECT_THAT(PopupSubjects(platform.popups), ElementsAre("新"));
}

TEST_F(AnnouncedOnce, SubjectDateAndBodyMustAllBeAlike) {
  struct Case {
    const char* name;
    PopupInfo record;
    bool isNew;
  };
  PopupInfo otherBody = Posting("一", "");
  otherBody.Body = "本文が違います\r\n";
  PopupInfo otherEverythingElse = Posting("一", "");
  otherEverythingElse.URL = "http://a.example/";
  otherEverythingElse.SendURL = "http://a.example/news";
  otherEverythingElse.Kind = PostingKind::kSendURL;
  const Case cases[] = {
      {"another body", otherBody, true},
      {"another date", Posting("一", "2024/01/01 00:00:00"), true},
      {"alike in subject, date and body, whatever the other fields", otherEverythingElse, false},
      {"the latest posting's subject and date: the newness rule's duplicate", Posting("二", ""),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    const int32_t site = AddSite("サイト", "a.example/info.txt");
    ASSERT_TRUE(StorePosting(site, Posting("一", "")));
    ASSERT_TRUE(StorePosting(site, Posting("二", "")));
    EXPECT_EQ(StorePosting(site, c.record), c.isNew);
    EXPECT_EQ(History(site).size(), c.isNew ? 3u : 2u);
  }
}

TEST_F(AnnouncedOnce, NewnessRuleStillTurnsAwayWhatIsOlderThanTheLatest) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  ASSERT_TRUE(StorePosting(site, Posting("一", "2024/01/02 00:00:00")));
  EXPECT_FALSE(StorePosting(site, Posting("古い", "2024/01/01 00:00:00")))
      << "never stored, yet older than the latest posting";
}

TEST_F(AnnouncedOnce, HistoryWhosePostingsRunAgainstTheirDatesRepeatsNone) {
  // Reception never stores a posting dated before the latest; a history made by hand may hold one.
  // The site's record of what it announced starts with every posting of its history.
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  WriteMessage(Posting("後", "2024/01/09 00:00:00"), 0, site);
  WriteMessage(Posting("先", "2024/01/05 00:00:00"), 1, site);
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    platform.ExpectMessage(Tr(kNothingNewText), MessageStyle::kInformation);
    Receive(site, {Posting("後", "2024/01/09 00:00:00"), Posting("先", "2024/01/05 00:00:00")},
            RunOrigin::kUser);
  }
  EXPECT_THAT(Subjects(site), ElementsAre("後", "先"));
  EXPECT_TRUE(platform.popups.empty());
}

TEST_F(AnnouncedOnce, HistoryIsReadOnceAndKeptUpByWhatIsAdded) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  WriteMessage(Posting("一", ""), 0, site);
  AnnouncedPostings announced(site);
  EXPECT_TRUE(announced.Holds(StoredMessage(Posting("一", ""))));
  WriteMessage(Posting("二", ""), 1, site);
  EXPECT_FALSE(announced.Holds(StoredMessage(Posting("二", "")))) << "read once, not again";
  announced.Add(StoredMessage(Posting("三", "")));
  EXPECT_TRUE(announced.Holds(StoredMessage(Posting("三", ""))));
}

}  // namespace
}  // namespace tdw
