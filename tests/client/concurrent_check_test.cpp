// A run that fetches every site at once gives each site exactly what fetching one site after
// another gives: one scenario of sites (200s, 404, an unreachable host, a stall, redirects followed
// and refused, plugin sites, a body of 32,704 bytes, HTTPS, a rename, an announced address, a 503
// that asks for a pause, validators, a 304) is checked, then polled twice, both ways, each way in
// a data folder of its own, and the results, every call made to the desktop and every file are
// compared. One way is the transfer cap set to 1: the sites are then fetched, and received,
// strictly one after another. The other receives each site as its answer comes, so the order
// between sites follows the order of arrival: the windows of a run that has more to announce than a
// screenful go to the sites that came first, and the arrival sound goes just before the windows
// that call for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "client/arrivals.h"
#include "client/fetch_state.h"
#include "client/poll_clock.h"
#include "client/poll_scheduler.h"
#include "client/popup_cap.h"
#include "client/site_check.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "net/transfer_settings.h"
#include "reception_fixture.h"
#include "storage/site_store.h"
#include "support/loopback_http_server.h"
#include "support/test_certificates.h"

namespace tdw {
namespace {

using test::CannedReply;
using test::HttpReply;
using test::LoopbackHttpServer;
using test::ReplyEnd;

std::string Document(const std::string& lines) { return Cp932Encode(lines); }

std::string Postings(const std::string& site, int count) {
  std::string text;
  for (int p = count; p >= 1; --p) {
    if (!text.empty()) text += "\x01\r\n";
    text += "Subject:" + site + "の" + std::to_string(p) + "\r\nUpdateDateTime:2001/02/0" +
            std::to_string(p) + " 10:00:00\r\n\r\n本文 " + std::to_string(p) + "\r\n";
  }
  return Document(text);
}

// Everything one way of running produced.
struct Outcome {
  std::vector<int32_t> firstResults;
  std::vector<FetchOutcome> outcomes;
  std::vector<PopupInfo> results;
  std::vector<test::ShownMessage> messages;
  std::vector<std::vector<test::ShownPopup>> popups;  // each poll's windows, in the order opened
  std::vector<std::vector<std::string>> events;       // each poll's sounds and windows, in order
  std::vector<std::string> siteLines;
  std::vector<bool> busyCalls;
  std::map<std::string, std::string> files;
  std::vector<SiteEntry> sites;
};

// One poll's windows by site, each site's in the order they opened. What the last window of a
// full screenful tells of the postings after it (moreArrived, unshown) depends on which came after
// it, and is left out (-1).
std::map<int32_t, std::vector<test::ShownPopup>> BySite(std::vector<test::ShownPopup> shown) {
  if (shown.size() == static_cast<size_t>(kPopupLimit)) {
    shown.back().moreArrived = -1;
    shown.back().unshown.clear();
  }
  std::map<int32_t, std::vector<test::ShownPopup>> sites;
  for (const test::ShownPopup& popup : shown) sites[popup.site].push_back(popup);
  return sites;
}

// The postings one poll's windows tell of, by their digests: a posting's window its own, and every
// window those it says arrived beside it. Notices are no postings.
std::multiset<uint64_t> PostingsTold(const std::vector<test::ShownPopup>& shown) {
  std::multiset<uint64_t> told;
  for (const test::ShownPopup& popup : shown) {
    if (popup.record.Kind != PostingKind::kNotice) told.insert(ArrivalDigestOf(popup.record));
    told.insert(popup.unshown.begin(), popup.unshown.end());
  }
  return told;
}

// What one poll's windows call for on the desktop, in order: each window, the arrival sound just
// before each notice's and before the first posting's.
std::vector<std::string> EventsFor(const std::vector<test::ShownPopup>& shown) {
  std::vector<std::string> events;
  bool postingSounded = false;
  for (const test::ShownPopup& popup : shown) {
    const bool notice = popup.record.Kind == PostingKind::kNotice;
    if (notice || !postingSounded) events.emplace_back("sound");
    postingSounded = postingSounded || !notice;
    events.emplace_back("popup");
  }
  return events;
}

// What one poll's windows have in common whatever the order between sites. A poll that opens
// fewer windows than a screenful opens every site's, the same in the same order. A full one opens
// as many and tells of the same postings, each site's windows the same in the same order, but that
// the screenful may end within another site's: of the two ways, one site's windows are the first
// of the other's.
void ExpectSameWindows(const std::vector<test::ShownPopup>& atOnce,
                       const std::vector<test::ShownPopup>& oneByOne) {
  ASSERT_EQ(atOnce.size(), oneByOne.size());
  EXPECT_EQ(PostingsTold(atOnce), PostingsTold(oneByOne));
  const bool full = oneByOne.size() == static_cast<size_t>(kPopupLimit);
  std::map<int32_t, std::vector<test::ShownPopup>> a = BySite(atOnce);
  std::map<int32_t, std::vector<test::ShownPopup>> b = BySite(oneByOne);
  std::set<int32_t> sites;
  for (const auto& [site, shown] : a) sites.insert(site);
  for (const auto& [site, shown] : b) sites.insert(site);
  for (const int32_t site : sites) {
    SCOPED_TRACE("site " + std::to_string(site));
    const std::vector<test::ShownPopup>& mine = a[site];
    const std::vector<test::ShownPopup>& theirs = b[site];
    if (!full) {
      EXPECT_EQ(mine.size(), theirs.size());
    }
    for (size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i) {
      EXPECT_EQ(mine[i].record, theirs[i].record);
      if (mine[i].moreArrived >= 0 && theirs[i].moreArrived >= 0) {
        EXPECT_EQ(mine[i].moreArrived, theirs[i].moreArrived);
        EXPECT_EQ(mine[i].unshown, theirs[i].unshown);
      }
    }
  }
}

class ConcurrentCheckTest : public test::ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    started_ = std::time(nullptr);
    // Both runs ask at the same moment, so that their fetch status is the same.
    SetPollClock([this] { return started_; });
    std::filesystem::copy_file(TDW_EXAMPLE_PLUGIN, PluginDir + "PlainList.so");
    std::filesystem::copy_file(TDW_BROKEN_PLUGIN, PluginDir + "Disabled.so");
    secure_.UseTls(ca_.Issue(secure_.host()));
    unreachable_ = test::RandomLoopbackHost() + "/nobody.txt";
  }
  void TearDown() override {
    SetPollClock(nullptr);
    SetTransferSettings(BuiltTransferSettings());
    ReceptionTest::TearDown();
  }

  // The replies of the first poll.
  void ServeFirstReplies() {
    server_.Serve("/three.txt", HttpReply(200, Postings("三件", 3)));
    server_.Serve("/missing.txt", HttpReply(404, "gone"));
    server_.Serve("/stall.txt", CannedReply{HttpReply(200, "never"), {}, 0, ReplyEnd::kStall});
    server_.Serve("/moved.txt", HttpReply(302, "", {"Location: /target.txt"}));
    server_.Serve("/target.txt", HttpReply(200, Postings("移転先", 2)));
    server_.Serve("/elsewhere.txt", HttpReply(301, "",
                                              {"Location: http://" + other_.host() + ":" +
                                               std::to_string(other_.port()) + "/x.txt"}));
    server_.Serve(
        "/plugin.txt",
        HttpReply(200, Document("2001/03/01 09:00:00\t冬の時刻表\thttp://news.example/w\r\n"
                                "2001/03/02 09:00:00\t春の時刻表\thttp://news.example/s\r\n")));
    server_.Serve("/disabled.txt", HttpReply(200, "never read"));
    server_.Serve("/big.txt", HttpReply(200, std::string(32704, 'x')));
    server_.Serve("/slow.txt",
                  CannedReply{HttpReply(200, Postings("遅い", 1)), std::chrono::milliseconds(200)});
    server_.Serve("/renamed.txt",
                  HttpReply(200, Document("SiteName:新しい名前\r\nSubject:改名\r\nUpdateDateTime:"
                                          "2001/04/01 00:00:00\r\n\r\n改名しました\r\n")));
    server_.Serve("/announce.txt",
                  HttpReply(200, Document("Subject:移転\r\nUpdateDateTime:2001/05/01 00:00:00\r\n"
                                          "UpdateURL:" +
                                          server_.host() +
                                          "/new-home.txt\r\n\r\n"
                                          "移転します\r\n")));
    server_.Serve("/new-home.txt", HttpReply(200, Postings("新居", 1)));
    server_.Serve("/busy.txt", HttpReply(503, "", {"Retry-After: 3600"}));
    server_.Serve("/tagged.txt", HttpReply(200, Postings("版", 1), {"ETag: \"t1\""}));
    server_.Serve("/empty.txt", HttpReply(200, ""));
    secure_.Serve("/secure.txt", HttpReply(200, Postings("暗号", 2)));
  }
  // The second poll: the tagged document is unchanged, the missing one is back, the stalled
  // server answers at last.
  void ServeSecondReplies() {
    server_.Serve("/tagged.txt", HttpReply(304, ""));
    server_.Serve("/missing.txt", HttpReply(200, Postings("復活", 1)));
    server_.Serve("/stall.txt", HttpReply(200, Postings("待った", 1)));
  }

  void AddScenarioSites() {
    const std::string plain = server_.host() + "/";
    AddSite("three", plain + "three.txt");
    AddSite("missing", plain + "missing.txt");
    AddSite("nobody", unreachable_);
    AddSite("stall", plain + "stall.txt");
    AddSite("moved", plain + "moved.txt");
    AddSite("elsewhere", plain + "elsewhere.txt");
    AddPluginSite("plugin", plain + "plugin.txt", "PlainList");
    AddPluginSite("disabled", plain + "disabled.txt", "Disabled");
    AddSite("big", plain + "big.txt");
    AddSite("slow", plain + "slow.txt");
    AddSite("renamed", plain + "renamed.txt");
    AddSite("announce", plain + "announce.txt");
    AddSite("busy", plain + "busy.txt");
    AddSite("tagged", plain + "tagged.txt");
    AddSite("empty", plain + "empty.txt");
    AddSite("secure", "https://" + secure_.host() + "/secure.txt");
  }
  void AddPluginSite(const std::string& name, const std::string& address,
                     const std::string& plugin) {
    const int32_t site = AddSite(name, address);
    SiteTable[static_cast<size_t>(site)].pluginName = plugin;
    WriteSite(SiteTable[static_cast<size_t>(site)], site);
  }

  // The whole scenario one way: a user's run (the check, then reception) and a timer's poll.
  Outcome RunScenario(const std::string& folder, size_t maxTransfers) {
    TransferSettings settings = BuiltTransferSettings();
    settings.stallTimeoutSeconds = 3;
    settings.caFile = ca_.caFile();
    settings.maxTransfers = maxTransfers;
    SetTransferSettings(settings);
    FreshDataDir(folder);
    platform = test::FakePlatform{};
    Options = OptionSet{};
    Options.popupDialog = true;
    EnableSound();
    ServeFirstReplies();
    AddScenarioSites();

    Outcome outcome;
    // The check alone.
    CheckList list;
    for (size_t site = 0; site < SiteTable.size(); ++site) {
      list.push_back(CheckEntryFor(static_cast<int32_t>(site), ReadFetchState()));
    }
    list.emplace_back();
    ResultList results;
    EXPECT_FALSE(CheckSites(list, results));
    for (const CheckEntry& row : list) {
      outcome.firstResults.push_back(row.firstResult);
      outcome.outcomes.push_back(row.outcome);
    }
    outcome.results = results;

    // A user's poll, then the timer's.
    const std::string host = server_.host();
    platform.ExpectMessage(
        FailedSitesText(
            {{"missing (" + host + "/missing.txt)", "サーバーがエラー 404 を返しました。"},
             {"nobody (" + unreachable_ + ")", "サーバーが接続を拒否しました。"},
             {"stall (" + host + "/stall.txt)", "サーバーが時間内に応答しませんでした。"},
             {"elsewhere (" + host + "/elsewhere.txt)",
              host + "/elsewhere.txtは許可されていない転送先へ転送されたため受信できません。"},
             {"big (" + host + "/big.txt)", TooLargeText(host + "/big.txt")},
             {"busy (" + host + "/busy.txt)", "サーバーがエラー 503 を返しました。"}}),
        MessageStyle::kStop);
    const auto poll = [&](RunOrigin origin) {
      platform.popups.clear();
      platform.events.clear();
      platform.soundsPlayed.clear();
      PollAllSites(origin);
      outcome.popups.push_back(platform.popups);
      outcome.events.push_back(platform.events);
      // Every site here sounds the options' arrival sound.
      for (const std::string& sound : platform.soundsPlayed) EXPECT_EQ(sound, Options.wavFile);
    };
    poll(RunOrigin::kUser);
    ServeSecondReplies();
    poll(RunOrigin::kTimer);

    outcome.messages = platform.messages;
    outcome.siteLines = platform.siteLines;
    outcome.busyCalls = platform.busyCalls;
    outcome.sites = SiteTable;
    for (const auto& file : std::filesystem::directory_iterator(DataDir)) {
      if (!file.is_regular_file()) continue;
      outcome.files[file.path().filename().string()] = ReadFileBytes(file.path().string());
    }
    return outcome;
  }

  // The texts the clock could have given while the test ran, in the program's form and as stored.
  std::vector<std::string> ClockTexts() const {
    std::vector<std::string> texts;
    for (std::time_t t = started_; t <= std::time(nullptr); ++t) {
      std::tm local{};
      localtime_r(&t, &local);
      char buffer[32];
      std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S", &local);
      texts.emplace_back(buffer);
    }
    return texts;
  }
  // The outcome with every time the program took from the clock replaced by "NOW", so that the
  // two ways compare whatever second each notice was made in.
  Outcome WithoutClock(Outcome outcome) const {
    const std::vector<std::string> clock = ClockTexts();
    const auto scrub = [&](std::string& text) {
      for (const std::string& now : clock) {
        for (size_t at = text.find(now); at != std::string::npos; at = text.find(now, at)) {
          text.replace(at, now.size(), "NOW/NOW/NOW NOW:NOW");
        }
      }
    };
    for (PopupInfo& r : outcome.results) scrub(r.UpdateDateTime);
    for (std::vector<test::ShownPopup>& shown : outcome.popups) {
      for (test::ShownPopup& popup : shown) scrub(popup.record.UpdateDateTime);
    }
    for (std::string& line : outcome.siteLines) scrub(line);
    for (auto& [name, bytes] : outcome.files) {
      if (name != kFetchStateFileName) scrub(bytes);
      // An arrival's line holds the time it was stored, in milliseconds.
      if (name.ends_with(".UNR")) {
        bytes = std::regex_replace(bytes, std::regex("(^|\n)([UR]) [0-9]+ "), "$1$2 NOW ");
      }
    }
    // Retry-After times count from the second each way received its 503.
    outcome.files.erase(kFetchStateFileName);
    return outcome;
  }

  test::TestCertificateAuthority ca_;
  LoopbackHttpServer server_;
  LoopbackHttpServer secure_{443};
  LoopbackHttpServer other_{0};
  std::string unreachable_;
  std::time_t started_ = 0;
};

TEST_F(ConcurrentCheckTest, EveryRunGivesWhatOneSiteAfterAnotherGives) {
  const Outcome oneByOne = WithoutClock(RunScenario("one-by-one", 1));
  const Outcome atOnce = WithoutClock(RunScenario("at-once", 64));

  EXPECT_EQ(atOnce.firstResults, oneByOne.firstResults);
  EXPECT_EQ(atOnce.outcomes, oneByOne.outcomes);
  EXPECT_EQ(atOnce.results, oneByOne.results);
  ASSERT_EQ(atOnce.messages.size(), oneByOne.messages.size());
  for (size_t i = 0; i < atOnce.messages.size(); ++i) {
    EXPECT_EQ(atOnce.messages[i].prompt, oneByOne.messages[i].prompt);
    EXPECT_EQ(atOnce.messages[i].style, oneByOne.messages[i].style);
  }
  ASSERT_EQ(atOnce.popups.size(), oneByOne.popups.size());
  for (size_t poll = 0; poll < oneByOne.popups.size(); ++poll) {
    SCOPED_TRACE("poll " + std::to_string(poll + 1));
    ExpectSameWindows(atOnce.popups[poll], oneByOne.popups[poll]);
    EXPECT_EQ(atOnce.events[poll], EventsFor(atOnce.popups[poll]));
    EXPECT_EQ(oneByOne.events[poll], EventsFor(oneByOne.popups[poll]));
  }
  EXPECT_EQ(atOnce.siteLines, oneByOne.siteLines);
  EXPECT_EQ(atOnce.busyCalls, oneByOne.busyCalls);
  EXPECT_EQ(atOnce.sites, oneByOne.sites);
  ASSERT_EQ(atOnce.files.size(), oneByOne.files.size());
  for (const auto& [name, bytes] : oneByOne.files) {
    SCOPED_TRACE(name);
    ASSERT_EQ(atOnce.files.count(name), 1u);
    EXPECT_TRUE(atOnce.files.at(name) == bytes) << "the files differ";
  }

  // The scenario is what it claims to be.
  using O = FetchOutcome;
  EXPECT_EQ(
      oneByOne.outcomes,
      (std::vector<O>{O::kDocument, O::kStatusNotice, O::kUnreachable, O::kUnreachable,
                      O::kDocument, O::kForbiddenRedirect, O::kDocument, O::kNotFetched,
                      O::kTooLarge, O::kDocument, O::kDocument, O::kDocument, O::kStatusNotice,
                      O::kDocument, O::kDocument, O::kDocument, O::kNotFetched}));
  EXPECT_EQ(oneByOne.files.count("MSG新しい名前.HED"), 1u);
  EXPECT_EQ(oneByOne.sites[11].address, server_.host() + "/new-home.txt");
  EXPECT_EQ(oneByOne.popups[0].size(), static_cast<size_t>(kPopupLimit));
  EXPECT_GT(PostingsTold(oneByOne.popups[0]).size(), static_cast<size_t>(kPopupLimit))
      << "more than a screenful arrives";
  EXPECT_GE(oneByOne.popups[1].size(), 2u);
}

}  // namespace
}  // namespace tdw
