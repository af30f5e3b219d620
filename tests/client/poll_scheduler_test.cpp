// Polls end to end: sites on a real loopback HTTP server, real store files, the fake desktop.
#include "client/poll_scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "client/built_in_site.h"
#include "core/app_error.h"
#include "core/build_settings.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/messages.h"
#include "reception_fixture.h"
#include "support/loopback_http_server.h"

namespace tdw {
namespace {

using ::testing::ElementsAre;

// The message box text of a run or reload made for the user that has neither a new posting nor a
// failure to tell. The tests expect it only where the user asked, not for a run that stays the
// timer's.
constexpr const char* kNothingNew = "ポップアップ情報はありません。";

// The popup information file of the postings, in the order given.
std::string PopupFile(const std::vector<PopupInfo>& postings) {
  // Postings are joined by a line holding only the byte 0x01, written before each one except the
  // first, so an empty list gives an empty document and one posting gives no separator.
  std::string text;
  for (const PopupInfo& p : postings) {
    if (!text.empty()) text += "\x01\r\n";
    // The body repeats the subject, so a test has to name only a subject and a time.
    text += "Subject:" + p.Subject + "\r\nUpdateDateTime:" + p.UpdateDateTime + "\r\n\r\n" +
            p.Subject + "\r\n";
  }
  // The literals are joined first and encoded once at the end, so what the server sends is CP932
  // throughout.
  return Cp932Encode(text);
}

class PollAllSitesTest : public test::ReceptionTest {
 protected:
  // A site served by the test server at /<name>.txt.
  int32_t AddServedSite(const std::string& name, const std::vector<PopupInfo>& postings) {
    // The path served here, the one stored as the site's address and the one Hits counts are built
    // alike from the name. Changing one alone would make a hit count of 0 say nothing.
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
  PollAllSites(RunOrigin::kUser);
  // Not even the "nothing new" message is shown, although this is the user's run.
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(platform.busyCalls.empty());
}

TEST_F(PollAllSitesTest, EverySiteExcludedFetchesNothing) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  SiteTable[0].excluded = true;
  // One message is expected for two runs: the user's run says there is nothing new, the timer's
  // run after it says nothing.
  platform.ExpectMessage(kNothingNew, MessageStyle::kInformation);
  PollAllSites(RunOrigin::kUser);
  EXPECT_EQ(Hits("a"), 0);
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(Hits("a"), 0);
}

TEST_F(PollAllSitesTest, UserRunShowsNewPostingsThenNothingNew) {
  // Served newest first, as 二 then 一, but the history is expected oldest first, as 一 then 二.
  const int32_t a = AddServedSite(
      "a", {Posting("二", "2024/01/02 00:00:00"), Posting("一", "2024/01/01 00:00:00")});
  PollAllSites(RunOrigin::kUser);
  EXPECT_THAT(Subjects(a), ElementsAre("一", "二"));
  EXPECT_EQ(platform.popups.size(), 2u);
  EXPECT_FALSE(platform.busy);

  platform.ExpectMessage(kNothingNew, MessageStyle::kInformation);
  PollAllSites(RunOrigin::kUser);
  // Two hits show that the second run really fetched the document again. The history staying at
  // two shows that known postings were recognised, not stored twice.
  EXPECT_EQ(Hits("a"), 2);
  EXPECT_EQ(History(a).size(), 2u);
}

TEST_F(PollAllSitesTest, TimerRunGoesPastAnUnreachableSiteSilently) {
  const int32_t a = AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  // The unreachable site stands between two served ones, so c's posting below proves that the run
  // went on after the failure.
  const int32_t dead = AddUnreachableSite("dead");
  const int32_t c = AddServedSite("c", {Posting("三", "2024/01/03 00:00:00")});
  PollAllSites(RunOrigin::kTimer);
  EXPECT_THAT(Subjects(a), ElementsAre("一"));
  EXPECT_TRUE(History(dead).empty());
  EXPECT_THAT(Subjects(c), ElementsAre("三"));
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_FALSE(platform.busy);
}

TEST_F(PollAllSitesTest, UserRunProcessesWhatArrivedThenReportsTheUnreachableSiteOnce) {
  const int32_t a = AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  const int32_t dead1 = AddUnreachableSite("dead1");
  const int32_t dead2 = AddUnreachableSite("dead2");
  const int32_t d = AddServedSite("d", {Posting("四", "2024/01/04 00:00:00")});
  // Both failures belong in a single message, listed in the order of the site table.
  const std::string failed =
      FailedSitesText({{SiteLabel(dead1), "サーバーが接続を拒否しました。"},
                       {SiteLabel(dead2), "サーバーが接続を拒否しました。"}});
  platform.ExpectMessage(failed, MessageStyle::kStop);
  PollAllSites(RunOrigin::kUser);
  EXPECT_THAT(Subjects(a), ElementsAre("一"));
  EXPECT_THAT(Subjects(d), ElementsAre("四"));
  EXPECT_THAT(platform.events, ElementsAre("popup", "popup"));
  ASSERT_EQ(platform.messages.size(), 1u) << "the popups came before the message";

  // The second run finds only known postings at a and d, while both dead sites fail again. One
  // message per run makes 2; a "nothing new" box beside the failures would make 3.
  platform.ExpectMessage(failed, MessageStyle::kStop);
  PollAllSites(RunOrigin::kUser);
  EXPECT_EQ(platform.messages.size(), 2u) << "nothing new is not said beside the failure";
}

TEST_F(PollAllSitesTest, EverySiteUnreachableShowsOnlyTheFailuresMessage) {
  const int32_t dead1 = AddUnreachableSite("dead1");
  const int32_t dead2 = AddUnreachableSite("dead2");
  platform.ExpectMessage(FailedSitesText({{SiteLabel(dead1), "サーバーが接続を拒否しました。"},
                                          {SiteLabel(dead2), "サーバーが接続を拒否しました。"}}),
                         MessageStyle::kStop);
  PollAllSites(RunOrigin::kUser);
  PollAllSites(RunOrigin::kTimer);
  // Still the one message of the user's run: the timer's run met the same two failures and showed
  // nothing.
  EXPECT_EQ(platform.messages.size(), 1u);
  EXPECT_FALSE(platform.busy);
}

TEST_F(PollAllSitesTest, RaisedErrorIsShownAndEndsTheRun) {
  // The address has no host, which raises an error instead of counting as an unreachable site.
  // Even a timer's run shows such an error, and site a, next in the table, is not asked.
  AddSite("nohost", "/info.txt");
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  platform.ExpectMessage("インターネットのセッションスタートに失敗しました。", MessageStyle::kStop);
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(Hits("a"), 0);
  EXPECT_FALSE(platform.busy);
}

TEST_F(PollAllSitesTest, TimerRunShowsItsOwnFailureNotTheTextAnEarlierCommandLeft) {
  // A site whose plugin is not installed: the run ends with error 429, which names no step.
  AddSite("plugin", server.host() + "/plugin.txt");
  SiteTable[0].pluginName = "NotInstalled";
  // This first message belongs to the command below, which fails on purpose so that an error text
  // is left over when the poll starts.
  platform.ExpectMessage("MSGgone.HEDが見つかりません。", MessageStyle::kStop);
  RunUserCommand([] { Fail("MSGgone.HEDが見つかりません。"); });  // an earlier failure

  // The expected text is built from the run's own error, number 429 with the plugin's name and
  // folder. If the earlier text were reused, the message about MSGgone.HED would appear a second
  // time.
  platform.ExpectMessage(
      "不明なエラーが発生しました。\r\n(429:コンポーネントはオブジェクトを作成で"
      "きません。 (NotInstalled.Application: プラグインファイルが " +
          PluginDir + " にありません))",
      MessageStyle::kStop);
  PollAllSites(RunOrigin::kTimer);
  EXPECT_FALSE(platform.busy);
}

TEST_F(PollAllSitesTest, SiteWhoseHistoryFilesVanishedFailsAloneAndStartsANewHistory) {
  const int32_t a = AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  const int32_t b = AddServedSite("b", {Posting("二", "2024/01/02 00:00:00")});
  // AddServedSite has already created the history, so both of its files are removed here, before
  // the first poll.
  std::filesystem::remove(DataDir + "MSGa.ARC");
  std::filesystem::remove(DataDir + "MSGa.HED");
  platform.ExpectMessage(
      DataDir + "MSGa.HEDが見つかりません。\r\nサイト「a」の新しい履歴を始めました。",
      MessageStyle::kStop);
  PollAllSites(RunOrigin::kTimer);
  EXPECT_THAT(Subjects(b), ElementsAre("二")) << "the site after the failing one is served";
  // The failing run only creates the empty history; a's posting is not stored until the next poll.
  EXPECT_TRUE(History(a).empty());
  EXPECT_FALSE(platform.busy);

  PollAllSites(RunOrigin::kTimer);
  EXPECT_THAT(Subjects(a), ElementsAre("一")) << "the next poll fills the new history";
  EXPECT_EQ(platform.messages.size(), 1u) << "the user was told once";
}

TEST_F(PollAllSitesTest, PostingAcrossABlockBoundaryIsAnnouncedOnceOverThreeReloads) {
  // Nothing before the subject but a body of 502 bytes: its first character falls on bytes 507
  // and 508 of the stored record.
  server.Serve("/shop.txt",
               test::HttpReply(200, Cp932Encode("Subject:あいうえお境界\r\n"
                                                "UpdateDateTime:2024/01/01 00:00:00\r\n"
                                                "\r\n" +
                                                std::string(500, 'x') + "\r\n")));
  const int32_t site = AddSite("shop", server.host() + "/shop.txt");
  ReloadSite(site);
  // The first reload announced the posting, so reloads 2 and 3 must each find nothing new. That
  // makes 1 + 2 = 3 hits but a single popup.
  for (int reload = 2; reload <= 3; ++reload) {
    platform.ExpectMessage(kNothingNew, MessageStyle::kInformation);
    ReloadSite(site);
  }
  EXPECT_EQ(Hits("shop"), 3);
  EXPECT_EQ(platform.popups.size(), 1u);
  ASSERT_EQ(History(site).size(), 1u);
  // The stored subject begins with a space that the served one lacks. The later reloads must still
  // take the two for the same posting, or it would be stored and announced again.
  EXPECT_EQ(History(site)[0].record.Subject, " あいうえお境界")
      << "the store moved the subject into the next block";
}

TEST_F(PollAllSitesTest, TimerTickDuringARunStartsNoSecondRun) {
  const int32_t a = AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  AddServedSite("b", {Posting("二", "2024/01/02 00:00:00")});
  // With the option on, a timer's run announces too, hence the two popups expected at the end.
  Options.popupDialog = true;
  int nested = 0;
  platform.onDoEvents = [&] {
    // Outside a run the call below would not be a nested one: it would start a run of its own and
    // spoil the hit counts.
    if (!PollRunning()) return;
    ++nested;
    PollAllSites(RunOrigin::kTimer);
  };
  PollAllSites(RunOrigin::kTimer);
  // Guards against an empty pass: without a turn of the event loop during the run, no second run
  // would have been tried.
  EXPECT_GT(nested, 0);
  EXPECT_FALSE(PollRunning());
  EXPECT_EQ(Hits("a"), 1);
  EXPECT_EQ(Hits("b"), 1);
  EXPECT_EQ(History(a).size(), 1u);
  EXPECT_EQ(platform.popups.size(), 2u);
}

TEST_F(PollAllSitesTest, UsersRequestDuringATimerRunMakesItAUsersRun) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  // With the option off a timer's run opens no window, so a popup can only come from the run
  // having become the user's.
  Options.popupDialog = false;
  bool asked = false;
  platform.onDoEvents = [&] {
    if (asked || !PollRunning()) return;
    asked = true;  // at the run's first turn, while the sites are being checked
    PollAllSites(RunOrigin::kUser);
  };
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(Hits("a"), 1);
  EXPECT_EQ(platform.popups.size(), 1u) << "the user's run announces although the option is off";

  // Arms the hook again for a second timer's run. The user joins that one too, and as the posting
  // is now known, the run ends with the message a timer's run would not show.
  asked = false;
  platform.ExpectMessage(kNothingNew, MessageStyle::kInformation);
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(Hits("a"), 2);
}

TEST_F(PollAllSitesTest, ASiteThatKeepsTheRunWaitingHoldsBackNoOtherSite) {
  const int32_t slow = AddServedSite("slow", {Posting("遅い", "2024/01/01 00:00:00")});
  const int32_t fast = AddServedSite("fast", {Posting("速い", "2024/01/02 00:00:00")});
  // The first site's answer is held back until the hook below has seen the second site's popup. A
  // run that handled the sites strictly in table order would not reach that release.
  server.Hold("/slow.txt");
  bool seen = false;
  platform.onDoEvents = [&] {
    if (seen || platform.popups.empty()) return;
    seen = true;
    // The first window, while the first site has not answered yet.
    EXPECT_EQ(platform.popups[0].site, fast);
    EXPECT_THAT(Subjects(fast), ElementsAre("速い"));
    EXPECT_TRUE(History(slow).empty());
    server.Release("/slow.txt");
  };

  PollAllSites(RunOrigin::kUser);

  EXPECT_TRUE(seen);
  ASSERT_EQ(platform.popups.size(), 2u);
  // The popups follow the order of the answers, not of the table: row 1 first, then row 0.
  EXPECT_EQ(platform.popups[1].site, slow);
  EXPECT_THAT(Subjects(slow), ElementsAre("遅い"));
}

TEST_F(PollAllSitesTest, FailedSitesAreToldInTheirOrderWhateverOrderTheyAnsweredIn) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  AddServedSite("b", {Posting("二", "2024/01/02 00:00:00")});
  for (const char* file : {"MSGa.HED", "MSGa.ARC", "MSGb.HED", "MSGb.ARC"}) {
    std::filesystem::remove(DataDir + file);
  }
  // Holding a's answer makes b, the later row, fail first.
  server.Hold("/a.txt");
  platform.onDoEvents = [&] {
    // Site b has failed and started a new history: site a may answer.
    if (std::filesystem::exists(DataDir + "MSGb.HED")) server.Release("/a.txt");
  };
  // Site a is named first although b failed before it, so the failures have to be gathered and put
  // in table order before they are shown.
  platform.ExpectMessage(
      DataDir + "MSGa.HEDが見つかりません。\r\nサイト「a」の新しい履歴を始めました。\r\n" +
          DataDir + "MSGb.HEDが見つかりません。\r\nサイト「b」の新しい履歴を始めました。",
      MessageStyle::kStop);
  PollAllSites(RunOrigin::kTimer);
}

// The sites received before a user's request joined keep the timer's announcing (no window with
// the popup option off); what they stored is told when no window says it.
TEST_F(PollAllSitesTest, AUsersRequestMakesTheRestOfATimersRunTheUsers) {
  struct Case {
    const char* name;
    std::string lateDocument;
    size_t windows;
    // The message expected at the end of the run; an empty text means that none is expected.
    const char* told;
  };
  // In the first case the late site's posting gets the only window and no message follows. In the
  // second no window opens, so the one posting stored from the early site is told in a message
  // instead.
  const Case cases[] = {
      {"the late site brings news", PopupFile({Posting("後", "2024/01/02 00:00:00")}), 1, ""},
      {"nothing from the late site", "", 0, "新着 1 件を履歴に保存しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    // A server for each case, so that its hit counts start at zero.
    test::LoopbackHttpServer sites;
    sites.Serve("/early.txt",
                test::HttpReply(200, PopupFile({Posting("先", "2024/01/01 00:00:00")})));
    sites.Serve("/late.txt", test::HttpReply(200, c.lateDocument));
    sites.Hold("/late.txt");
    const int32_t early = AddSite("early", sites.host() + "/early.txt");
    const int32_t late = AddSite("late", sites.host() + "/late.txt");
    Options.popupDialog = false;
    platform.popups.clear();
    bool asked = false;
    platform.onDoEvents = [&] {
      // Waits until the early site's posting is in the history, so that it was received while the
      // run was still the timer's.
      if (asked || Subjects(early).empty()) return;
      asked = true;
      // The request must come before the release: the late site's answer then reaches a run that
      // is already the user's.
      PollAllSites(RunOrigin::kUser);
      sites.Release("/late.txt");
    };
    if (*c.told != '\0') platform.ExpectMessage(c.told, MessageStyle::kInformation);

    PollAllSites(RunOrigin::kTimer);

    platform.onDoEvents = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_EQ(sites.Hits("/early.txt"), 1) << "the request joined the run";
    ASSERT_EQ(platform.popups.size(), c.windows);
    if (c.windows > 0) {
      EXPECT_EQ(platform.popups[0].site, late);
    }
    EXPECT_THAT(Subjects(early), ElementsAre("先"));
  }
}

TEST_F(PollAllSitesTest, RequestsWhileAReloadWaitsOnTheNetworkAreCarriedOutWhenItEnds) {
  struct Case {
    const char* name;
    std::function<void()> arrives;  // while the reload of site a waits on the network
    int hitsA, hitsB, hitsC;
    size_t popups;
  };
  // Site a is fetched once by the reload itself. A user's poll asked meanwhile fetches all three
  // afterwards, giving 2, 1, 1 hits, but a's posting is known by then, so there are 3 popups, not
  // 4. A repeated reload of a and the timer's poll add no fetch, and requests made twice are
  // carried out once.
  const Case cases[] = {
      {"all sites from the tray", [] { PollAllSites(RunOrigin::kUser); }, 2, 1, 1, 3},
      {"a reload of another site", [] { ReloadSite(1); }, 1, 1, 0, 2},
      {"a reload of the same site", [] { ReloadSite(0); }, 1, 0, 0, 1},
      {"the timer's poll", [] { PollAllSites(RunOrigin::kTimer); }, 1, 0, 0, 1},
      {"each asked twice",
       [] {
         PollAllSites(RunOrigin::kUser);
         ReloadSite(1);
         PollAllSites(RunOrigin::kUser);
         ReloadSite(1);
       },
       2, 1, 1, 3},
      {"reloads of two other sites",
       [] {
         ReloadSite(2);
         ReloadSite(1);
       },
       1, 1, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    test::LoopbackHttpServer sites;
    for (const char* name : {"a", "b", "c"}) {
      sites.Serve(std::string("/") + name + ".txt",
                  test::HttpReply(200, PopupFile({Posting(name, "2024/01/01 00:00:00")})));
      AddSite(name, sites.host() + "/" + name + ".txt");
    }
    Options.popupDialog = false;  // only a user's run announces
    platform.popups.clear();
    bool arrived = false;
    platform.onDoEvents = [&] {
      // One request per case, and only while the reload is running; the runs that follow it turn
      // the event loop too and must not ask again.
      if (arrived || !PollRunning()) return;
      arrived = true;
      c.arrives();
    };

    // Returns only after the waiting requests have been carried out, so the counts can be checked
    // straight away.
    ReloadSite(0);

    platform.onDoEvents = nullptr;
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(PollRunning());
    EXPECT_EQ(sites.Hits("/a.txt"), c.hitsA);
    EXPECT_EQ(sites.Hits("/b.txt"), c.hitsB);
    EXPECT_EQ(sites.Hits("/c.txt"), c.hitsC);
    EXPECT_EQ(platform.popups.size(), c.popups);
    EXPECT_FALSE(platform.busy);
  }
}

TEST_F(PollAllSitesTest, AUsersPollAskedWhileARunAnnouncesWaitsForItsEnd) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  // Stores the posting beforehand, so that the next run has nothing to announce and opens the
  // message box from which the hook asks.
  PollAllSites(RunOrigin::kUser);
  ASSERT_EQ(Hits("a"), 1);
  bool asked = false;
  platform.onMessageBox = [&] {
    // The waiting run ends in a message box as well; without this guard it would ask for yet
    // another run.
    if (asked) return;
    asked = true;
    PollAllSites(RunOrigin::kUser);  // the run has judged its results: too late to join it
  };
  platform.ExpectMessage(kNothingNew, MessageStyle::kInformation);
  platform.ExpectMessage(kNothingNew, MessageStyle::kInformation);

  PollAllSites(RunOrigin::kUser);

  // One hit from the preparing run, one from the run that was announcing and one from the run that
  // waited for it.
  EXPECT_EQ(Hits("a"), 3);
  EXPECT_FALSE(PollRunning());
}

TEST_F(PollAllSitesTest, TheBuiltInSiteOfABuildWithoutARealAddressIsNeverAsked) {
  ASSERT_TRUE(IsPlaceholderAddress(TDW_BUILTIN_SITE_ADDRESS)) << "the test needs the default build";
  struct Case {
    const char* name;
    bool useProxy;
  };
  for (const Case& c : {Case{"direct", false}, Case{"through a proxy", true}}) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    // A proxy that answers every request it is given with a server error.
    test::LoopbackHttpServer proxy(0);
    const int32_t builtIn = AddSite("たいどうぇるさぽーと", TDW_BUILTIN_SITE_ADDRESS);
    SiteTable[builtIn].excluded = false;  // as in a site store made before it was created excluded
    const int32_t shop = AddServedSite("shop", {Posting("一", "2024/01/01 00:00:00")});
    // The shop is fetched directly in both cases, so a request reaching the proxy could only be
    // for the built-in site.
    SiteTable[shop].noProxy = true;
    Options.useProxy = c.useProxy;
    Options.proxyAddress = proxy.host();
    Options.proxyPort = std::to_string(proxy.port());
    // The fixture's platform outlives a case; the first case's popup would otherwise count in the
    // second.
    platform.popups.clear();

    PollAllSites(RunOrigin::kUser);
    PollAllSites(RunOrigin::kTimer);
    // Reloading the built-in site alone is answered like a site without news, not with a failure.
    platform.ExpectMessage(kNothingNew, MessageStyle::kInformation);
    ReloadSite(builtIn);

    EXPECT_TRUE(proxy.Requests().empty());
    EXPECT_TRUE(History(builtIn).empty()) << "no notice";
    ASSERT_EQ(platform.popups.size(), 1u) << "no unreachable message beside the shop's posting";
    EXPECT_EQ(platform.popups[0].site, shop);
  }
}

TEST_F(PollAllSitesTest, SingleSiteReloadAndPollNeverOverlap) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  AddServedSite("b", {Posting("二", "2024/01/02 00:00:00")});
  Options.popupDialog = false;
  platform.onDoEvents = [&] {
    // Asks at each turn of the reload, not just once, and none of these requests may lead to a
    // fetch of a.
    if (PollRunning()) PollAllSites(RunOrigin::kTimer);
  };
  ReloadSite(1);
  EXPECT_EQ(Hits("a"), 0) << "the timer's poll was dropped";
  EXPECT_EQ(Hits("b"), 1);

  bool asked = false;
  platform.onDoEvents = [&] {
    if (asked || !PollRunning()) return;
    asked = true;  // at the run's first turn, while the sites are being checked
    ReloadSite(1);
  };
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(Hits("a"), 1);
  // One hit from the reload above and one from the timer's run, which the second reload request
  // joined.
  EXPECT_EQ(Hits("b"), 2) << "the reload started no fetch of its own";
  // One popup is b's from the first reload, the other a's. The second fetch of b brought only a
  // known posting.
  EXPECT_EQ(platform.popups.size(), 2u) << "the timer's run became the user's: a's posting shows";
}

TEST_F(PollAllSitesTest, NextRunStartsOnceTheLastHasEnded) {
  AddServedSite("a", {Posting("一", "2024/01/01 00:00:00")});
  platform.ExpectMessage("インターネットのセッションスタートに失敗しました。", MessageStyle::kStop);
  // The site without a host comes after a, yet a gets no request: the run fails before anything is
  // sent.
  AddSite("nohost", "/info.txt");
  PollAllSites(RunOrigin::kTimer);
  EXPECT_FALSE(PollRunning()) << "a run that ended in an error leaves no run behind";
  EXPECT_EQ(Hits("a"), 0) << "the failing run sent no request";
  // Removes the site without a host, which was added last, so a keeps its row and the next run can
  // succeed.
  SiteTable.pop_back();
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(Hits("a"), 1);
}

}  // namespace
}  // namespace tdw
