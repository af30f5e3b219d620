// Polls end to end: sites on a real loopback HTTP server, real store files, the fake desktop.
#include "client/poll_scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "client/site_commands.h"
#include "core/app_error.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/messages.h"
#include "reception_fixture.h"
#include "support/loopback_http_server.h"

namespace tdw {
namespace {

using ::testing::ElementsAre;

constexpr const char* kNothingNew = "ポップアップ情報はありません。";

// The popup information file of the postings, in the order given.
std::string PopupFile(const std::vector<PopupInfo>& postings) {
  std::string text;
  for (const PopupInfo& p : postings) {
    if (!text.empty()) text += "\x01\r\n";
    text += "Subject:" + p.Subject + "\r\nUpdateDateTime:" + p.UpdateDateTime + "\r\n\r\n" +
            p.Subject + "\r\n";
  }
  return Cp932Encode(text);
}

class PollAllSitesTest : public test::ReceptionTest {
 protected:
  // A site served by the test server at /<name>.txt.
  int32_t AddServedSite(const std::string& name, const std::vector<PopupInfo>& postings) {
    server.Serve("/" + name + ".txt", test::HttpReply(200, PopupFile(postings)));
    return AddSite(name, server.host() + "/" + name + ".txt");
  }
  // A site on a loopback address where nothing listens: its request cannot be sent.
  int32_t AddUnreachableSite(const std::string& name) {
    return AddSite(name, test::RandomLoopbackHost() + "/" + name + ".txt");
  }
  int Hits(const std::string& name) const { return server.Hits("/" + name + ".txt"); }

  test::LoopbackHttpServer server;
};

TEST_F(PollAllSitesTest, EmptySiteTableDoesNothing) {
  PollAllSites(0);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(platform.busyCalls.empty());
}

TEST_F(PollAllSitesTest, EverySiteExcludedFetchesNothing) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  SiteTable[0].excluded = 1;
  platform.ExpectMessage(kNothingNew, kStyleInformation);
  PollAllSites(0);
  EXPECT_EQ(Hits("a"), 0);
  PollAllSites(1);
  EXPECT_EQ(Hits("a"), 0);
}

TEST_F(PollAllSitesTest, UserRunShowsNewPostingsThenNothingNew) {
  const int32_t a = AddServedSite(
      "a", {Posting("二", "2024/01/02 00:00:00"), Posting("一", "2024/01/01 00:00:00")});
  PollAllSites(0);
  EXPECT_THAT(Subjects(a), ElementsAre("一", "二"));
  EXPECT_EQ(platform.popups.size(), 2u);
  EXPECT_FALSE(platform.busy);

  platform.ExpectMessage(kNothingNew, kStyleInformation);
  PollAllSites(0);
  EXPECT_EQ(Hits("a"), 2);
  EXPECT_EQ(History(a).size(), 2u);
}

TEST_F(PollAllSitesTest, TimerRunGoesPastAnUnreachableSiteSilently) {
  const int32_t a = AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  const int32_t dead = AddUnreachableSite("dead");
  const int32_t c = AddServedSite("c", {Posting("三", "2024/01/03 00:00:00")});
  PollAllSites(1);
  EXPECT_THAT(Subjects(a), ElementsAre("一"));
  EXPECT_TRUE(History(dead).empty());
  EXPECT_THAT(Subjects(c), ElementsAre("三"));
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_FALSE(platform.busy);
}

TEST_F(PollAllSitesTest, UserRunProcessesWhatArrivedThenReportsTheUnreachableSiteOnce) {
  const int32_t a = AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  AddUnreachableSite("dead1");
  AddUnreachableSite("dead2");
  const int32_t d = AddServedSite("d", {Posting("四", "2024/01/04 00:00:00")});
  platform.ExpectMessage(kConnectionFailedText, kStyleStop);
  PollAllSites(0);
  EXPECT_THAT(Subjects(a), ElementsAre("一"));
  EXPECT_THAT(Subjects(d), ElementsAre("四"));
  EXPECT_THAT(platform.events, ElementsAre("popup", "popup"));
  ASSERT_EQ(platform.messages.size(), 1u) << "the popups came before the message";

  platform.ExpectMessage(kConnectionFailedText, kStyleStop);
  PollAllSites(0);
  EXPECT_EQ(platform.messages.size(), 2u) << "nothing new is not said beside the failure";
}

TEST_F(PollAllSitesTest, EverySiteUnreachableShowsOnlyTheConnectionMessage) {
  AddUnreachableSite("dead1");
  AddUnreachableSite("dead2");
  platform.ExpectMessage(kConnectionFailedText, kStyleStop);
  PollAllSites(0);
  PollAllSites(1);
  EXPECT_EQ(platform.messages.size(), 1u);
  EXPECT_FALSE(platform.busy);
}

TEST_F(PollAllSitesTest, RaisedErrorIsShownAndEndsTheRun) {
  AddSite("nohost", "/info.txt");
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  platform.ExpectMessage("インターネットのセッションスタートに失敗しました。", kStyleStop);
  PollAllSites(1);
  EXPECT_EQ(Hits("a"), 0);
  EXPECT_FALSE(platform.busy);
}

TEST_F(PollAllSitesTest, TimerRunShowsItsOwnFailureNotTheTextAnEarlierCommandLeft) {
  // A site whose plugin is not installed: the run ends with error 429, which names no step.
  AddSite("plugin", server.host() + "/plugin.txt");
  SiteTable[0].pluginName = "NotInstalled";
  platform.ExpectMessage("MSGgone.HEDが見つかりません。", kStyleStop);
  RunUserCommand([] { Fail("MSGgone.HEDが見つかりません。"); });  // its text stays behind

  platform.ExpectMessage(
      "不明なエラーが発生しました。\r\n(429:コンポーネントはオブジェクトを作成で"
      "きません。 (NotInstalled.Application: プラグインファイルが " +
          PluginDir + " にありません))",
      kStyleStop);
  PollAllSites(1);
  EXPECT_FALSE(platform.busy);
}

TEST_F(PollAllSitesTest, StoreFailureEndsTheRunAndLeavesTheRestForTheNextPoll) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  const int32_t b = AddServedSite("b", {Posting("二", "2024/01/02 00:00:00")});
  std::filesystem::remove(DataDir + "MSGa.ARC");
  std::filesystem::remove(DataDir + "MSGa.HED");
  platform.ExpectMessage(DataDir + "MSGa.HEDが見つかりません。", kStyleStop);
  PollAllSites(0);
  EXPECT_EQ(Hits("b"), 1);
  EXPECT_TRUE(History(b).empty()) << "records after the failing one are dropped";
  EXPECT_FALSE(platform.busy);

  SiteTable[0].excluded = 1;
  PollAllSites(0);
  EXPECT_THAT(Subjects(b), ElementsAre("二"));
}

TEST_F(PollAllSitesTest, TimerTickDuringARunStartsNoSecondRun) {
  const int32_t a = AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  AddServedSite("b", {Posting("二", "2024/01/02 00:00:00")});
  Options.popupDialog = 1;
  int nested = 0;
  platform.onDoEvents = [&] {
    if (!PollRunning()) return;
    ++nested;
    PollAllSites(1);
  };
  PollAllSites(1);
  EXPECT_GT(nested, 0);
  EXPECT_FALSE(PollRunning());
  EXPECT_EQ(Hits("a"), 1);
  EXPECT_EQ(Hits("b"), 1);
  EXPECT_EQ(History(a).size(), 1u);
  EXPECT_EQ(platform.popups.size(), 2u);
}

TEST_F(PollAllSitesTest, UsersRequestDuringATimerRunMakesItAUsersRun) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  Options.popupDialog = 0;
  platform.onDoEvents = [&] {
    if (PollRunning()) PollAllSites(0);
  };
  PollAllSites(1);
  EXPECT_EQ(Hits("a"), 1);
  EXPECT_EQ(platform.popups.size(), 1u) << "the user's run announces although the option is off";

  platform.ExpectMessage(kNothingNew, kStyleInformation);
  PollAllSites(1);
  EXPECT_EQ(Hits("a"), 2);
}

TEST_F(PollAllSitesTest, NoPollStartsWhileASingleSiteReloadHoldsTheRun) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  {
    const PollRunScope reload(0);
    PollAllSites(1);
    PollAllSites(0);
    EXPECT_EQ(Hits("a"), 0);
  }
  EXPECT_FALSE(PollRunning());
  PollAllSites(1);
  EXPECT_EQ(Hits("a"), 1);
}

TEST_F(PollAllSitesTest, SingleSiteReloadAndPollNeverOverlap) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  AddServedSite("b", {Posting("二", "2024/01/02 00:00:00")});
  Options.popupDialog = 0;
  platform.onDoEvents = [&] {
    if (PollRunning()) PollAllSites(1);
  };
  ReloadSite(1);
  EXPECT_EQ(Hits("a"), 0) << "the timer's poll was dropped";
  EXPECT_EQ(Hits("b"), 1);

  platform.onDoEvents = [&] {
    if (PollRunning()) ReloadSite(1);
  };
  PollAllSites(1);
  EXPECT_EQ(Hits("a"), 1);
  EXPECT_EQ(Hits("b"), 2) << "the reload started no fetch of its own";
  EXPECT_EQ(platform.popups.size(), 2u) << "the timer's run became the user's: a's posting shows";
}

TEST_F(PollAllSitesTest, NextRunStartsOnceTheLastHasEnded) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  platform.ExpectMessage("インターネットのセッションスタートに失敗しました。", kStyleStop);
  AddSite("nohost", "/info.txt");
  PollAllSites(1);
  EXPECT_FALSE(PollRunning()) << "a run that ended in an error leaves no run behind";
  EXPECT_EQ(Hits("a"), 0) << "the failing run sent no request";
  SiteTable.pop_back();
  PollAllSites(1);
  EXPECT_EQ(Hits("a"), 1);
}

}  // namespace
}  // namespace tdw
