/*
 * Reloads a single site over real HTTP from a loopback server and follows the result into popups,
 * history, the list row and the busy state. Site 0 is present so that fetching more than the
 * requested site would show up in the server's hit counts. The tests also cover runs that end
 * without a popup, and a reload and a poll that meet while one of them waits on the network.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/history_commands.h"
#include "client/poll_scheduler.h"
#include "client/site_commands.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/records.h"
#include "sites_fixture.h"
#include "support/loopback_http_server.h"

namespace tdw::test {
namespace {

// Served in code page 932, as sites publish it.
constexpr const char* kDocument =
    "SiteName: ABC\r\n"
    "Subject: 冬のお知らせ\r\n"
    "UpdateDateTime: 2026/12/20 10:00:00\r\n"
    "\r\n"
    "本文です\r\n";

class SiteReloadTest : public SitesTest {
 protected:
  // Both paths serve the same document, so a hit count, not the content, tells which site was
  // fetched.
  void SetUp() override {
    SitesTest::SetUp();
    server.Serve("/other.txt", HttpReply(200, Cp932Encode(kDocument)));
    server.Serve("/info.txt", HttpReply(200, Cp932Encode(kDocument)));
    AddSite("builtin", server.host() + "/other.txt");
    site = AddSite("ABC", server.host() + "/info.txt");
  }

  LoopbackHttpServer server;
  int32_t site = 0;
};

// One reload has to carry the posting the whole way: a popup for the right site, a line in its
// history and the new date in its row.
TEST_F(SiteReloadTest, ReloadFetchesOnlyThisSiteAndShowsItsNewPosting) {
  ReloadSite(site);

  EXPECT_EQ(server.Hits("/info.txt"), 1);
  EXPECT_EQ(server.Hits("/other.txt"), 0);
  ASSERT_EQ(platform.popups.size(), 1u);
  EXPECT_EQ(platform.popups[0].site, site);
  EXPECT_EQ(platform.popups[0].record.Subject, "冬のお知らせ");
  EXPECT_EQ(HistoryHeaderLines(site),
            std::vector<std::string>{"2026/12/20 10:00:00   冬のお知らせ"});
  EXPECT_EQ(platform.siteLines[1], Line("ABC", server.host() + "/info.txt", "2026/12/20"));
  EXPECT_FALSE(platform.busy);
}

TEST_F(SiteReloadTest, NothingNewIsTold) {
  ReloadSite(site);
  // Registered between the two reloads, because the first one finds a posting. The second receives
  // the same document, whose posting is already known, so it adds no popup.
  platform.ExpectMessage("ポップアップ情報はありません。", MessageStyle::kInformation);

  ReloadSite(site);

  EXPECT_EQ(platform.popups.size(), 1u);
  EXPECT_FALSE(platform.busy);
}

TEST_F(SiteReloadTest, ExcludedSiteIsNotFetchedAndHasNothingNew) {
  // Set only in the table, without writing the store, so the reload must go by the entry in
  // memory.
  SiteTable[static_cast<size_t>(site)].excluded = true;
  platform.ExpectMessage("ポップアップ情報はありません。", MessageStyle::kInformation);

  ReloadSite(site);

  // An excluded site causes no request at all, yet the user who asked for the reload still gets an
  // answer.
  EXPECT_EQ(server.Requests().size(), 0u);
  EXPECT_TRUE(platform.popups.empty());
  EXPECT_FALSE(platform.busy);
}

TEST_F(SiteReloadTest, UnreachableServerIsReportedAndNothingProcessed) {
  // Replaced before the message is built, since the message quotes the address that was tried.
  SiteTable[static_cast<size_t>(site)].address = RandomLoopbackHost() + "/info.txt";
  const SiteEntry& entry = SiteTable[static_cast<size_t>(site)];
  platform.ExpectMessage("次のサイトから受信できませんでした。\r\n" + entry.name + " (" +
                             entry.address + ")\r\n    サーバーが接続を拒否しました。",
                         MessageStyle::kStop);

  ReloadSite(site);

  EXPECT_TRUE(platform.popups.empty());
  EXPECT_TRUE(HistoryHeaderLines(site).empty());
  EXPECT_FALSE(platform.busy);
}

// Each of the two runs is started from inside the other, through the event hook that is called
// while the outer one waits.
TEST_F(SiteReloadTest, ReloadAndPollNeverRunAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> outer;
    std::function<void()> inner;  // arrives while the outer run waits on the network
  };
  const Case cases[] = {
      {"timer poll during a reload", [this] { ReloadSite(site); },
       [] { PollAllSites(RunOrigin::kTimer); }},
      {"reload during a timer poll", [] { PollAllSites(RunOrigin::kTimer); },
       [this] { ReloadSite(site); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each row starts its hit counts at zero. The empty replies contain no
    // posting.
    LoopbackHttpServer fresh;
    fresh.Serve("/other.txt", HttpReply(200, ""));
    fresh.Serve("/info.txt", HttpReply(200, ""));
    SiteTable[0].address = fresh.host() + "/other.txt";
    SiteTable[1].address = fresh.host() + "/info.txt";
    bool arrived = false;
    platform.onDoEvents = [&] {
      // The hook can be called many times during one wait. The latch lets the inner run start once
      // and keeps it from starting itself again if it waits too.
      if (arrived) return;
      arrived = true;
      c.inner();
    };
    // Nothing is new either way; only a user's run says so.
    platform.ExpectMessage("ポップアップ情報はありません。", MessageStyle::kInformation);

    c.outer();

    // The hook refers to locals of this loop pass, so it is removed before they go out of scope.
    platform.onDoEvents = nullptr;
    EXPECT_TRUE(arrived);
    // A second hit would mean that the inner run fetched while the outer one was still busy.
    EXPECT_LE(fresh.Hits("/info.txt"), 1);
    EXPECT_FALSE(PollRunning());
  }
}

}  // namespace
}  // namespace tdw::test
