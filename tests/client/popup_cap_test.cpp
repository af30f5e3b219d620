// One run opens at most a screenful of popup windows; the rest go to the histories, and the last
// window tells how many more arrived.
#include "client/popup_cap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/arrivals.h"
#include "client/reception.h"
#include "core/globals.h"
#include "reception_fixture.h"

namespace tdw {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Field;

class PopupCapTest : public test::ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    EnableSound();
    Options.popupDialog = true;
  }

  // `count` undated postings, newest first: "p<count>" … "p1".
  static std::vector<PopupInfo> Postings(int count) {
    std::vector<PopupInfo> document;
    for (int p = count; p >= 1; --p) document.push_back(Posting("p" + std::to_string(p), ""));
    return document;
  }

  // One number per window in the order of opening, 0 where a window has nothing more to tell.
  std::vector<int32_t> MoreArrived() const {
    std::vector<int32_t> more;
    for (const test::ShownPopup& p : platform.popups) more.push_back(p.moreArrived);
    return more;
  }
};

TEST_F(PopupCapTest, UpToAScreenfulEveryPostingGetsItsWindowAndOneSound) {
  for (const int count : {1, kPopupLimit}) {
    SCOPED_TRACE(count);
    FreshDataDir(std::to_string(count));
    platform.popups.clear();
    platform.events.clear();
    const int32_t site = AddSite("サイト", "a.example/info.txt");
    Receive(site, Postings(count), RunOrigin::kTimer);
    ASSERT_EQ(platform.popups.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(platform.popups[static_cast<size_t>(i)].record.Subject,
                "p" + std::to_string(i + 1));
    }
    EXPECT_THAT(platform.popups, Each(Field(&test::ShownPopup::moreArrived, 0)));
    std::vector<std::string> events(static_cast<size_t>(count), "popup");
    events.insert(events.begin(), "sound");
    EXPECT_EQ(platform.events, events);
  }
}

TEST_F(PopupCapTest, BeyondTheScreenfulTheLastWindowTellsHowManyMoreWentToTheHistory) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  Receive(site, Postings(kPopupLimit + 7), RunOrigin::kTimer);
  EXPECT_EQ(History(site).size(), static_cast<size_t>(kPopupLimit + 7)) << "every posting stored";
  ASSERT_EQ(platform.popups.size(), static_cast<size_t>(kPopupLimit));
  EXPECT_EQ(platform.popups.front().record.Subject, "p1");
  EXPECT_EQ(platform.popups.back().record.Subject, "p" + std::to_string(kPopupLimit));
  EXPECT_EQ(platform.popups.back().site, site) << "its 履歴 opens the history they went to";
  std::vector<int32_t> more(static_cast<size_t>(kPopupLimit), 0);
  more.back() = 7;
  EXPECT_EQ(MoreArrived(), more);
  EXPECT_EQ(platform.soundsPlayed.size(), 1u);

  // Once the user has closed the windows, the next run opens windows again.
  platform.popups.clear();
  Receive(site, {Posting("next", "")}, RunOrigin::kTimer);
  ASSERT_EQ(platform.popups.size(), 1u);
  EXPECT_EQ(platform.popups[0].moreArrived, 0);
}

TEST_F(PopupCapTest, WindowsEarlierRunsLeftOpenCountAgainstTheScreenful) {
  struct Case {
    const char* name;
    int32_t open;          // windows of earlier runs open when the run begins
    bool stayOpen;         // until it ends
    size_t windows;        // the run opens
    int32_t lastTellsOf;   // the run's last window tells of
    size_t toldToAnother;  // postings the newest window of an earlier run tells of
    size_t sounds;
  };
  const Case cases[] = {
      {"room for three", kPopupLimit - 3, true, 3, 2, 0, 1},
      {"a full screen", kPopupLimit, true, 0, 0, 5, 0},
      {"more than a screenful", kPopupLimit + 4, true, 0, 0, 5, 0},
      {"a full screen the user clears meanwhile", kPopupLimit, false, 1, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    platform.popups.clear();
    platform.toldOfMore.clear();
    platform.soundsPlayed.clear();
    platform.openAnnouncements = c.open;
    platform.announcementsStayOpen = c.stayOpen;
    const int32_t site = AddSite("サイト", "a.example/info.txt");
    // A user's run: anything shown or told of keeps "nothing new" from being said.
    Receive(site, Postings(5), RunOrigin::kUser);
    EXPECT_EQ(History(site).size(), 5u);
    ASSERT_EQ(platform.popups.size(), c.windows);
    if (!platform.popups.empty()) {
      EXPECT_EQ(platform.popups.front().record.Subject, "p1");
      EXPECT_EQ(platform.popups.back().moreArrived, c.lastTellsOf);
    }
    EXPECT_EQ(platform.toldOfMore.size(), c.toldToAnother);
    if (c.toldToAnother > 0) {
      EXPECT_EQ(platform.toldOfMore.front(), ArrivalDigestOf(Posting("p1", "")));
    }
    EXPECT_EQ(platform.soundsPlayed.size(), c.sounds) << "the sound goes with a window";
    EXPECT_EQ(UnreadTotal(), 5);
  }
}

TEST_F(PopupCapTest, NoticesShareTheScreenfulAndSoundOnlyWithAWindow) {
  // A screenful and two more sites whose fetch failed, then two sites with a posting each.
  constexpr int kFailing = kPopupLimit + 2;
  std::vector<int32_t> sites;
  sites.reserve(kFailing + 2);
  for (int s = 0; s < kFailing + 2; ++s) {
    sites.push_back(AddSite("s" + std::to_string(s), "s" + std::to_string(s) + ".example/"));
  }
  CheckList list(sites.size());
  ResultList results;
  results.reserve(sites.size());
  for (size_t row = 0; row < sites.size(); ++row) {
    list[row].address = SiteTable[row].address;
    list[row].firstResult = static_cast<int32_t>(results.size());
    list[row].resultCount = 1;
    results.push_back(row < kFailing ? Notice("Error Code: 500", "2024/01/01 00:00:00")
                                     : Posting("p" + std::to_string(row), ""));
  }
  Options.popupDialog = true;
  ProcessResults(list, results, RunOrigin::kTimer);

  ASSERT_EQ(platform.popups.size(), static_cast<size_t>(kPopupLimit));
  // Notices are no arrivals: the last window tells of the postings, which the arrivals window
  // lists, and opens it on exactly those.
  EXPECT_EQ(platform.popups.back().unshown,
            (std::vector<uint64_t>{ArrivalDigestOf(results[kFailing]),
                                   ArrivalDigestOf(results[kFailing + 1])}));
  EXPECT_EQ(platform.soundsPlayed.size(), static_cast<size_t>(kPopupLimit));
  for (int s = 0; s < kFailing; ++s) {
    EXPECT_THAT(Subjects(sites[static_cast<size_t>(s)]), ElementsAre("Error Code: 500"));
  }
  EXPECT_EQ(UnreadTotal(), 2);
}

TEST_F(PopupCapTest, PostingsThatWouldOpenNoWindowAreNotCounted) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  Options.popupDialog = false;
  Receive(site, Postings(kPopupLimit + 3), RunOrigin::kTimer);
  EXPECT_TRUE(platform.popups.empty());
  EXPECT_TRUE(platform.soundsPlayed.empty());
}

// The flood of the field: a document of 2,113 undated postings.
TEST_F(PopupCapTest, FloodOfUndatedPostingsOpensOneScreenfulOnceAndNeverAgain) {
  const int32_t site = AddSite("サイト", "a.example/info.txt");
  const std::vector<PopupInfo> document = Postings(2113);
  Receive(site, document, RunOrigin::kUser);
  ASSERT_EQ(platform.popups.size(), static_cast<size_t>(kPopupLimit));
  EXPECT_EQ(platform.popups.back().moreArrived, 2113 - kPopupLimit);
  EXPECT_EQ(History(site).size(), 2113u);

  platform.ExpectMessage(Tr(kNothingNewText), MessageStyle::kInformation);
  Receive(site, document, RunOrigin::kUser);
  EXPECT_EQ(platform.popups.size(), static_cast<size_t>(kPopupLimit));
  EXPECT_EQ(History(site).size(), 2113u);
}

}  // namespace
}  // namespace tdw
