// Each site's fetch status from real servers on loopback: every kind of failure named in a user's
// poll and kept, an error notice opened once, the intervals of a simulated day with failing sites
// backed off, and a name the user gave kept over a feed's polls.
#include "client/site_status.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "client/fetch_log.h"
#include "client/poll_clock.h"
#include "client/poll_scheduler.h"
#include "client/site_form.h"
#include "client/site_list_line.h"
#include "client/site_settings.h"
#include "core/globals.h"
#include "net/transfer_settings.h"
#include "reception_fixture.h"
#include "support/greeting_answerer.h"
#include "support/loopback_http_server.h"
#include "support/test_certificates.h"

namespace tdw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

std::string PopupFile(const std::string& subject, const std::string& dateTime) {
  return "Subject:" + subject + "\r\nUpdateDateTime:" + dateTime + "\r\n\r\n" + subject + "\r\n";
}

class SiteStatusTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    Options.reloadTime = "30";
    SetPollClock([this] { return now_; });
  }
  void TearDown() override {
    SetPollClock(nullptr);
    SetTransferSettings(BuiltTransferSettings());
    ReceptionTest::TearDown();
  }

  SiteStatus StatusOf(int32_t site) const {
    return StatusIn(ReadSiteStatus(), SiteTable.at(static_cast<size_t>(site)).address);
  }
  SiteMark MarkOf(int32_t site) { return platform.siteStatuses[site].mark; }

  int64_t now_ = 1'800'000'000;
  LoopbackHttpServer server;
};

TEST_F(SiteStatusTest, EachFailureKindIsNamedInAUsersPollAndKeptInTheStatus) {
  TestCertificateAuthority ca;
  TransferSettings settings = BuiltTransferSettings();
  settings.caFile = ca.caFile();
  settings.stallTimeoutSeconds = 1;
  SetTransferSettings(settings);
  LoopbackHttpServer expired{443};
  expired.UseTls(ca.Issue(expired.host(), CertificateValidity::kExpired));
  LoopbackHttpServer selfSigned{443};
  selfSigned.UseTls(SelfSignedIdentity(selfSigned.host()));
  LoopbackHttpServer wrongName{443};
  wrongName.UseTls(ca.Issue("elsewhere.example"));
  // A fatal TLS alert in answer to the greeting: no certificate is ever seen.
  const GreetingAnswerer noHandshake(std::string("\x15\x03\x03\x00\x02\x02\x28", 7));
  for (LoopbackHttpServer* tls : {&expired, &selfSigned, &wrongName}) {
    tls->Serve("/p.txt", HttpReply(200, PopupFile("一", "2026/01/01 00:00:00")));
  }
  server.Serve("/missing.txt", HttpReply(404, ""));
  server.Serve("/broken.txt", HttpReply(500, ""));
  CannedReply stall;
  stall.end = ReplyEnd::kStall;
  server.Serve("/stall.txt", stall);

  struct Case {
    const char* name;
    std::string address;
    ResponseFailure failure;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"expired", "https://" + expired.host() + "/p.txt", ResponseFailure::kCertificateExpired,
       "サーバーの証明書の有効期限が切れています。"},
      {"self-signed", "https://" + selfSigned.host() + "/p.txt",
       ResponseFailure::kCertificateSelfSigned,
       "サーバーの証明書は自己署名で、発行者が信頼されていません。"},
      {"wrong name", "https://" + wrongName.host() + "/p.txt",
       ResponseFailure::kCertificateWrongHost, "サーバーの証明書は別のホスト名のものです。"},
      {"no handshake", "https://" + noHandshake.host() + "/p.txt", ResponseFailure::kTlsFailed,
       "サーバーとの暗号化された接続 (TLS) を確立できませんでした。"},
      {"timed out", server.host() + "/stall.txt", ResponseFailure::kTimedOut,
       "サーバーが時間内に応答しませんでした。"},
      {"refused", RandomLoopbackHost() + "/p.txt", ResponseFailure::kRefused,
       "サーバーが接続を拒否しました。"},
  };
  std::vector<std::pair<std::string, std::string>> named;
  for (const Case& c : cases) {
    const int32_t site = AddSite(c.name, c.address);
    named.emplace_back(SiteLabel(site), c.text);
  }
  const int32_t missing = AddSite("missing", server.host() + "/missing.txt");
  named.emplace_back(SiteLabel(missing), "サーバーがエラー 404 を返しました。");
  const int32_t broken = AddSite("broken", server.host() + "/broken.txt");
  named.emplace_back(SiteLabel(broken), "サーバーがエラー 500 を返しました。");

  // The 404 and the 500 open their notices' windows too; the one message names every failure.
  platform.ExpectMessage(FailedSitesText(named), MessageStyle::kStop);
  PollAllSites(RunOrigin::kUser);
  std::vector<std::string> notices;
  for (const test::ShownPopup& popup : platform.popups) notices.push_back(popup.record.Subject);
  // Each site is announced as its answer comes.
  EXPECT_THAT(notices, UnorderedElementsAre("Error Code: 404", "Error Code: 500"));

  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const SiteStatus status = StatusOf(static_cast<int32_t>(i));
    EXPECT_EQ(status.answer, FetchAnswer::kUnreachable);
    EXPECT_EQ(status.failure, cases[i].failure);
    EXPECT_EQ(status.lastAsked, now_);
    EXPECT_EQ(status.failuresInARow, 1);
    EXPECT_EQ(MarkOf(static_cast<int32_t>(i)), SiteMark::kFailing);
    EXPECT_NE(platform.siteStatuses[static_cast<int32_t>(i)].tip.find(cases[i].text),
              std::string::npos);
  }
  for (const auto& [site, status] : {std::pair{missing, 404L}, std::pair{broken, 500L}}) {
    EXPECT_EQ(StatusOf(site).answer, FetchAnswer::kHttpStatus);
    EXPECT_EQ(StatusOf(site).httpStatus, status);
    EXPECT_EQ(MarkOf(site), SiteMark::kFailing);
  }
  // 最終更新日 is the last posting's: an error notice is no news.
  EXPECT_EQ(platform.siteLines[static_cast<size_t>(broken)],
            SiteListLine(SiteTable[static_cast<size_t>(broken)], ""));
  // And the log says what happened to each.
  const std::vector<std::string> logged = FetchLogOf(SiteTable[0].address);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("サーバーの証明書の有効期限が切れています。"), std::string::npos);
}

TEST_F(SiteStatusTest, ASiteThatKeepsFailingOpensOneNoticeAndItsMarkClearsWhenItAnswers) {
  Options.popupDialog = true;
  server.Serve("/info.txt", HttpReply(500, ""));
  const int32_t site = AddSite("a", server.host() + "/info.txt");
  for (int poll = 0; poll < 5; ++poll) {
    PollAllSites(RunOrigin::kTimer);
    now_ += 30 * 60;
  }
  EXPECT_EQ(server.Hits("/info.txt"), 4) << "backed off after its third failure";
  ASSERT_EQ(platform.popups.size(), 1u) << "one notice when it starts failing";
  EXPECT_EQ(platform.popups[0].record.Subject, "Error Code: 500");
  EXPECT_THAT(Subjects(site), ElementsAre("Error Code: 500")) << "one notice in the history";
  EXPECT_EQ(MarkOf(site), SiteMark::kBackedOff);

  server.Serve("/info.txt", HttpReply(200, PopupFile("再開", "2026/01/02 00:00:00")));
  ReloadSite(site);  // a user's reload asks a backed-off site all the same
  EXPECT_EQ(MarkOf(site), SiteMark::kNone);
  EXPECT_EQ(StatusOf(site).failuresInARow, 0);
  EXPECT_EQ(StatusOf(site).answer, FetchAnswer::kNewPostings);
  EXPECT_EQ(StatusOf(site).lastPosting, now_);

  server.Serve("/info.txt", HttpReply(500, ""));
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(platform.popups.size(), 3u) << "the news, then a new failure's notice";
}

// A day of ticks, 30 seconds each (the reload time 30), on the test clock: the timer's poll of all
// sites every 60 ticks, the sites of their own interval looked at every tick.
TEST_F(SiteStatusTest, ADayOfPollsAsksEachSiteAtItsIntervalAndBacksOffAFailingOne) {
  Options.popupDialog = false;
  server.Serve("/global.txt", HttpReply(200, PopupFile("一", "2026/01/01 00:00:00")));
  server.Serve("/ten.txt", HttpReply(200, PopupFile("一", "2026/01/01 00:00:00")));
  server.Serve("/hourly.txt", HttpReply(200, PopupFile("一", "2026/01/01 00:00:00")));
  server.Serve("/failing.txt", HttpReply(503, ""));
  AddSite("global", server.host() + "/global.txt");
  const int32_t ten = AddSite("ten", server.host() + "/ten.txt");
  const int32_t hourly = AddSite("hourly", server.host() + "/hourly.txt");
  AddSite("failing", server.host() + "/failing.txt");
  SiteSettings own;
  own.intervalMinutes = 10;
  KeepSiteSettings(SiteTable[static_cast<size_t>(ten)].address, own);
  own.intervalMinutes = 60;
  KeepSiteSettings(SiteTable[static_cast<size_t>(hourly)].address, own);

  constexpr int64_t kTick = 30;
  const int64_t start = now_;
  std::vector<int64_t> failingAsked;
  int ticks = 0;
  for (; now_ < start + 24 * 60 * 60; now_ += kTick) {
    if (now_ == start + 12 * 60 * 60) {
      server.Serve("/failing.txt", HttpReply(200, PopupFile("一", "2026/01/01 00:00:00")));
    }
    const int before = server.Hits("/failing.txt");
    if (++ticks == 60) {
      ticks = 0;
      PollAllSites(RunOrigin::kTimer);
    } else {
      PollDueSites();
    }
    if (server.Hits("/failing.txt") > before) failingAsked.push_back(now_ - start);
  }
  EXPECT_EQ(server.Hits("/global.txt"), 48);
  EXPECT_EQ(server.Hits("/ten.txt"), 144);
  EXPECT_EQ(server.Hits("/hourly.txt"), 24);

  // The failing site: three asks a period apart, then a pause twice as long each time, until it
  // answers (after noon); then every period again.
  std::vector<int64_t> gaps;
  for (size_t i = 1; i < failingAsked.size(); ++i) {
    gaps.push_back(failingAsked[i] - failingAsked[i - 1]);
  }
  ASSERT_GE(gaps.size(), 8u);
  EXPECT_THAT(std::vector<int64_t>(gaps.begin(), gaps.begin() + 5),
              ElementsAre(1800, 1800, 3600, 7200, 14400));
  EXPECT_LT(failingAsked[5], 12 * 60 * 60);
  EXPECT_GE(failingAsked[6], 12 * 60 * 60) << "it answers at the first ask after noon";
  for (size_t i = 6; i < gaps.size(); ++i) EXPECT_EQ(gaps[i], 1800) << i;
}

TEST_F(SiteStatusTest, ANameTheUserGaveIsKeptOverAFeedsPollsAndFilesFollowIt) {
  Options.popupDialog = false;
  auto feed = [](const std::string& title, int items) {
    std::string text = "<rss version=\"2.0\"><channel><title>" + title + "</title>";
    for (int n = 1; n <= items; ++n) {
      text += "<item><title>item " + std::to_string(n) + "</title><guid>g" + std::to_string(n) +
              "</guid></item>";
    }
    return text + "</channel></rss>";
  };
  server.Serve("/feed.xml", HttpReply(200, feed("潮見ニュース", 1)));
  server.Serve("/other.xml", HttpReply(200, feed("別のフィード", 1)));
  // Site 0 is the maker's, whose name is not the user's to change.
  AddSite("builtin", server.host() + "/builtin.txt");
  SiteTable[0].excluded = true;
  const int32_t site = AddSite("(サイト名未取得[0])", server.host() + "/feed.xml");
  const int32_t other = AddSite("(サイト名未取得[1])", server.host() + "/other.xml");
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(SiteTable[static_cast<size_t>(site)].name, "潮見ニュース") << "never named by the user";

  SiteForm form;
  form.name = "私のニュース";
  form.address = SiteTable[static_cast<size_t>(site)].address;
  form.urlFollow = true;
  form.settings = SiteSettingsOf(form.address);
  ASSERT_TRUE(SaveSiteEntry(form, site));
  for (int poll = 2; poll <= 4; ++poll) {
    server.Serve("/feed.xml",
                 HttpReply(200, feed("潮見ニュース 第" + std::to_string(poll) + "号", poll)));
    server.Serve("/other.xml", HttpReply(200, feed("別のフィード " + std::to_string(poll), poll)));
    PollAllSites(RunOrigin::kTimer);
    EXPECT_EQ(SiteTable[static_cast<size_t>(site)].name, "私のニュース") << poll;
  }
  EXPECT_EQ(History(site).size(), 4u) << "its postings went on arriving under the user's name";
  EXPECT_TRUE(MessageFileExists("私のニュース", ".HED"));
  EXPECT_FALSE(MessageFileExists("潮見ニュース 第4号", ".HED"));
  EXPECT_EQ(SiteTable[static_cast<size_t>(other)].name, "別のフィード 4")
      << "a feed the user never named follows its title";
}

// What the program keeps of a site is keyed by its address: a site that follows an address its
// popup information announces takes its settings along, and the run that brought the news is the
// status of the address the site has now.
TEST_F(SiteStatusTest, ASiteThatFollowsAnAnnouncedAddressKeepsItsSettingsAndTheRunsStatus) {
  Options.popupDialog = true;
  const std::string moved = server.host() + "/moved.txt";
  server.Serve("/info.txt", HttpReply(200,
                                      "Subject:移転\r\nUpdateDateTime:2026/01/01 00:00:00\r\n"
                                      "UpdateURL:" +
                                          moved + "\r\n\r\n移転します\r\n"));
  server.Serve("/moved.txt", HttpReply(200, PopupFile("新しい場所", "2026/01/02 00:00:00")));
  const int32_t site = AddSite("a", server.host() + "/info.txt");
  SiteSettings historyOnly;
  historyOnly.announce = SiteAnnounce::kHistoryOnly;
  KeepSiteSettings(SiteTable[static_cast<size_t>(site)].address, historyOnly);

  PollAllSites(RunOrigin::kTimer);

  ASSERT_EQ(SiteTable[static_cast<size_t>(site)].address, moved);
  EXPECT_EQ(SiteSettingsOf(moved), historyOnly);
  EXPECT_EQ(StatusOf(site).answer, FetchAnswer::kNewPostings);
  EXPECT_EQ(StatusOf(site).lastPosting, now_);
  EXPECT_THAT(platform.siteStatuses[site].tip, ::testing::HasSubstr("新着 1 件"));
  EXPECT_EQ(ReadSiteStatus().size(), 1u) << "nothing is kept for the address it left";

  now_ += 30 * 60;
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(server.Hits("/moved.txt"), 1);
  EXPECT_TRUE(platform.popups.empty()) << "still history only at its new address";
}

// The user who gives a failing site another address mends it: what the old address answered, its
// failures and its back-off, are none of the new one's; when its last posting arrived stays.
TEST_F(SiteStatusTest, AnAddressTheUserGivesStartsWithoutTheOldAddresssFailures) {
  Options.popupDialog = false;
  server.Serve("/old.txt", HttpReply(200, PopupFile("一", "2026/01/01 00:00:00")));
  // Site 0 is the maker's, whose address is not the user's to change.
  AddSite("builtin", server.host() + "/builtin.txt");
  SiteTable[0].excluded = true;
  const int32_t site = AddSite("a", server.host() + "/old.txt");
  PollAllSites(RunOrigin::kTimer);
  const int64_t arrived = now_;
  server.Serve("/old.txt", HttpReply(500, ""));
  for (int poll = 0; poll < 3; ++poll) {
    now_ += 30 * 60;
    PollAllSites(RunOrigin::kTimer);
  }
  ASSERT_TRUE(StatusOf(site).BackedOff());

  server.Serve("/new.txt", HttpReply(200, PopupFile("二", "2026/01/02 00:00:00")));
  SiteForm form;
  form.name = SiteTable[static_cast<size_t>(site)].name;
  form.address = server.host() + "/new.txt";
  form.urlFollow = true;
  form.settings = SiteSettingsOf(SiteTable[static_cast<size_t>(site)].address);
  ASSERT_TRUE(SaveSiteEntry(form, site));
  ASSERT_TRUE(RebuildSiteLine(site));

  EXPECT_EQ(StatusOf(site).failuresInARow, 0);
  EXPECT_EQ(StatusOf(site).answer, FetchAnswer::kNotAsked);
  EXPECT_EQ(StatusOf(site).lastPosting, arrived);
  EXPECT_EQ(MarkOf(site), SiteMark::kNone);
  now_ += 30 * 60;
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(server.Hits("/new.txt"), 1) << "asked at the next period, not backed off";
}

}  // namespace
}  // namespace tdw::test
