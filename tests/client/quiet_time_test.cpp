// A timer's run in a quiet time stores what is new and announces nothing; one summary follows
// the end of the quiet time. What the user asks for is announced at once.
#include "client/quiet_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/arrivals.h"
#include "client/reception.h"
#include "core/globals.h"
#include "reception_fixture.h"

namespace tdw {
namespace {

constexpr int32_t At(int32_t hours, int32_t minutes) { return hours * 60 + minutes; }

TEST(QuietHoursTest, FromIsInTheHoursToIsNotOverMidnightOrWithinADay) {
  struct Case {
    const char* name;
    QuietHours hours;
    int32_t minute;
    bool quiet;
  };
  const QuietHours night{true, At(23, 0), At(7, 0)};
  const QuietHours day{true, At(9, 0), At(17, 30)};
  const Case cases[] = {
      {"night, at its start", night, At(23, 0), true},
      {"night, a minute before", night, At(22, 59), false},
      {"night, at midnight", night, At(0, 0), true},
      {"night, its last minute", night, At(6, 59), true},
      {"night, at its end", night, At(7, 0), false},
      {"night, at noon", night, At(12, 0), false},
      {"day, at its start", day, At(9, 0), true},
      {"day, in it", day, At(13, 0), true},
      {"day, at its end", day, At(17, 30), false},
      {"day, at night", day, At(2, 0), false},
      {"night, but off", {false, At(23, 0), At(7, 0)}, At(1, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InQuietHours(c.hours, c.minute), c.quiet);
  }
}

class QuietTimeTest : public test::ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    EnableSound();
    Options.popupDialog = true;
    site = AddSite("サイト", "a.example/info.txt");
  }

  // Quiet hours from an hour before now to an hour after.
  static void QuietAroundNow() {
    const int32_t now = MinuteOfDayNow();
    PopupOptions.quietHours = {true, (now + 23 * 60) % (24 * 60), (now + 60) % (24 * 60)};
  }

  static std::vector<PopupInfo> TwoPostings() {
    return {Posting("二つ目", "2026/12/20 10:00:00"), Posting("一つ目", "2026/12/20 09:00:00")};
  }

  int32_t site = 0;
};

TEST_F(QuietTimeTest, ATimersRunInAQuietTimeStoresEverythingAndAnnouncesNothing) {
  struct Case {
    const char* name;
    void (*quiet)(test::FakePlatform&);
  };
  const Case cases[] = {
      {"quiet hours", [](test::FakePlatform&) { QuietAroundNow(); }},
      {"a full-screen window", [](test::FakePlatform& p) { p.fullScreen = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    site = AddSite("サイト", "a.example/info.txt");
    PopupOptions = PopupSettings{};
    platform.fullScreen = false;
    platform.events.clear();
    Held = HeldAnnouncements{};
    c.quiet(platform);

    std::vector<PopupInfo> records = TwoPostings();
    records.insert(records.begin(), Notice("サーバーエラー", "2026/12/20 11:00:00"));
    Receive(site, records, RunOrigin::kTimer);
    EXPECT_EQ(Subjects(site), (std::vector<std::string>{"一つ目", "二つ目", "サーバーエラー"}));
    EXPECT_TRUE(platform.events.empty()) << platform.events.front();
    // The held postings are named for the arrivals window that the summary opens.
    std::vector<uint64_t> stored;
    for (const PopupInfo& posting : TwoPostings()) stored.push_back(ArrivalDigestOf(posting));
    EXPECT_EQ(Held, (HeldAnnouncements{{stored.rbegin(), stored.rend()}, 1}));
  }
}

TEST_F(QuietTimeTest, WhatTheUserAsksForIsAnnouncedInAQuietTime) {
  QuietAroundNow();
  platform.fullScreen = true;
  Receive(site, TwoPostings(), RunOrigin::kUser);
  EXPECT_EQ(platform.events, (std::vector<std::string>{"sound", "popup", "popup"}));
  EXPECT_EQ(Held, HeldAnnouncements{});
}

TEST_F(QuietTimeTest, FullScreenHoldsNothingWhenTheUserLetsItShow) {
  PopupOptions.holdWhileFullScreen = false;
  platform.fullScreen = true;
  Receive(site, TwoPostings(), RunOrigin::kTimer);
  EXPECT_EQ(platform.popups.size(), 2u);
  EXPECT_EQ(Held, HeldAnnouncements{});
}

TEST_F(QuietTimeTest, NothingIsHeldThatTheTimersRunWouldNotHaveAnnounced) {
  Options.popupDialog = false;
  platform.fullScreen = true;
  Receive(site, TwoPostings(), RunOrigin::kTimer);
  EXPECT_EQ(Subjects(site).size(), 2u);
  EXPECT_EQ(Held, HeldAnnouncements{});
}

TEST_F(QuietTimeTest, OneSummaryWithTheSoundFollowsTheEndOfTheQuietTimeAndOnlyThen) {
  PopupOptions.quietHours = {true, At(23, 0), At(7, 0)};
  Held = HeldAnnouncements{{1, 2, 3, 4, 5}, 1};
  AnnounceHeldOnceQuietEnds(At(6, 59));
  EXPECT_TRUE(platform.events.empty());

  platform.fullScreen = true;
  AnnounceHeldOnceQuietEnds(At(7, 0));
  EXPECT_TRUE(platform.events.empty()) << "a film began as the night ended";

  platform.fullScreen = false;
  AnnounceHeldOnceQuietEnds(At(7, 0));
  AnnounceHeldOnceQuietEnds(At(7, 1));
  EXPECT_EQ(platform.events, (std::vector<std::string>{"sound", "summary"}));
  EXPECT_EQ(platform.heldSummaries,
            std::vector<HeldAnnouncements>{(HeldAnnouncements{{1, 2, 3, 4, 5}, 1})});
  EXPECT_EQ(Held, HeldAnnouncements{});
}

TEST_F(QuietTimeTest, NothingHeldMeansNoSummary) {
  AnnounceHeldOnceQuietEnds(At(12, 0));
  EXPECT_TRUE(platform.events.empty());
}

}  // namespace
}  // namespace tdw
