// Polls that remember what the sites said: validators sent back and 304 as nothing new, a fresh
// history fetched whole, Retry-After keeping a site out of the timer's polls, the fetch state file
// kept only once reception has stored the records; and a document too large for its row alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "client/fetch_state.h"
#include "client/poll_clock.h"
#include "client/poll_scheduler.h"
#include "client/site_commands.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "reception_fixture.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "support/loopback_http_server.h"

namespace tdw {
namespace {

using test::CannedReply;
using test::HttpReply;
using ::testing::ElementsAre;

constexpr const char* kNothingNew = "ポップアップ情報はありません。";
// The quotes are part of the validator and must come back to the server unchanged.
const std::string kEtag = "ETag: \"v1\"";
const std::string kDate = "Last-Modified: Tue, 29 Jun 1999 12:34:56 GMT";

// Every document carries the same date, so postings made here differ only in subject and body.
std::string Document(const std::string& subject) {
  return Cp932Encode("Subject:" + subject + "\r\nUpdateDateTime:2024/01/01 00:00:00\r\n\r\n" +
                     subject + "\r\n");
}

class ConditionalPollTest : public test::ReceptionTest {
 protected:
  int32_t AddServedSite(const std::string& name, const std::string& reply) {
    server.Serve("/" + name + ".txt", reply);
    return AddSite(name, server.host() + "/" + name + ".txt");
  }
  // The header lines of the latest request for /<name>.txt.
  std::string LastRequestHeaders(const std::string& name) const {
    std::string headers;
    for (const test::RecordedRequest& request : server.Requests()) {
      if (request.target == "/" + name + ".txt") headers = request.headers;
    }
    return headers;
  }
  std::string FetchStateFile() const { return ReadFileBytes(DataDir + kFetchStateFileName); }
  void PutFetchState(const std::string& lines) const {
    // Relative to the test's root, where DataDir is.
    WriteFile(DataDir.substr(root.size()) + kFetchStateFileName,
              "Tidewell fetch state 1\n" + lines);
  }

  void TearDown() override {
    SetPollClock({});
    ReceptionTest::TearDown();
  }

  test::LoopbackHttpServer server;
};

TEST_F(ConditionalPollTest, ValidatorsOfThe200AreSentBackAnd304IsNothingNew) {
  const int32_t a = AddServedSite("a", HttpReply(200, Document("一"), {kEtag, kDate}));
  PollAllSites(RunOrigin::kUser);
  EXPECT_THAT(Subjects(a), ElementsAre("一"));
  EXPECT_EQ(LastRequestHeaders("a").find("If-"), std::string::npos);
  EXPECT_EQ(FetchStateFile(), "Tidewell fetch state 1\n" + SiteTable[0].address +
                                  "\t\"v1\"\tTue, 29 Jun 1999 12:34:56 GMT\t0\n");

  server.Serve("/a.txt", HttpReply(304, ""));
  platform.ExpectMessage(kNothingNew, MessageStyle::kInformation);
  PollAllSites(RunOrigin::kUser);
  const std::string sent = LastRequestHeaders("a");
  EXPECT_NE(sent.find("If-None-Match: \"v1\"\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("If-Modified-Since: Tue, 29 Jun 1999 12:34:56 GMT\r\n"), std::string::npos);
  EXPECT_THAT(Subjects(a), ElementsAre("一")) << "a 304 stores no notice";
  EXPECT_EQ(platform.popups.size(), 1u);
}

TEST_F(ConditionalPollTest, A200WithoutValidatorsForgetsTheOldOnes) {
  AddServedSite("a", HttpReply(200, Document("一"), {kEtag}));
  PollAllSites(RunOrigin::kTimer);
  EXPECT_NE(FetchStateFile(), "");
  server.Serve("/a.txt", HttpReply(200, Document("二")));
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(FetchStateFile(), "Tidewell fetch state 1\n");
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(LastRequestHeaders("a").find("If-"), std::string::npos);
}

TEST_F(ConditionalPollTest, EmptyHistoryIsFetchedWholeWhateverWasRemembered) {
  // The site was removed and subscribed again: its history starts empty.
  const int32_t a = AddServedSite("a", HttpReply(200, Document("一"), {kEtag}));
  WriteFile("dat/" + std::string(kFetchStateFileName),
            "Tidewell fetch state 1\n" + SiteTable[0].address + "\t\"v1\"\t\t0\n");
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(LastRequestHeaders("a").find("If-"), std::string::npos);
  EXPECT_THAT(Subjects(a), ElementsAre("一"));
}

TEST_F(ConditionalPollTest, ValidatorsAreKeptOnlyOnceReceptionHasStoredTheRecords) {
  AddServedSite("a", HttpReply(200, Document("一"), {kEtag}));
  std::filesystem::remove(DataDir + "MSGa.HED");
  std::filesystem::remove(DataDir + "MSGa.ARC");
  platform.ExpectMessage(
      DataDir + "MSGa.HEDが見つかりません。\r\nサイト「a」の新しい履歴を始めました。",
      MessageStyle::kStop);
  PollAllSites(RunOrigin::kUser);
  EXPECT_FALSE(std::filesystem::exists(DataDir + kFetchStateFileName))
      << "else the next poll would get a 304 and the postings would never be stored";
}

TEST_F(ConditionalPollTest, RetryAfterKeepsTheSiteOutOfTimerPollsUntilThen) {
  struct Case {
    const char* name;
    std::string retryAfter;
    bool heldBack;
  } cases[] = {
      {"seconds", "Retry-After: 3600", true},
      {"a date to come", "Retry-After: Fri, 01 Jan 2100 00:00:00 GMT", true},
      {"a date gone by", "Retry-After: Fri, 01 Jan 2010 00:00:00 GMT", false},
      {"unreadable", "Retry-After: soon", false},
      {"none", "X-Nothing: 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    const int32_t busy = AddServedSite("busy", HttpReply(503, "", {c.retryAfter}));
    const int32_t other = AddServedSite("other", HttpReply(200, Document("一")));
    const int before = server.Hits("/busy.txt");
    const int64_t now = std::time(nullptr);
    PollAllSites(RunOrigin::kTimer);
    PollAllSites(RunOrigin::kTimer);
    EXPECT_EQ(server.Hits("/busy.txt"), before + (c.heldBack ? 1 : 2));
    EXPECT_THAT(Subjects(busy), ElementsAre("Error Code: 503")) << "one notice, stored once";
    EXPECT_THAT(Subjects(other), ElementsAre("一"));
    const FetchMemories memories = ReadFetchState();
    if (c.heldBack) {
      ASSERT_EQ(memories.count(SiteTable[0].address), 1u);
      const int64_t until = memories.at(SiteTable[0].address).retryNotBefore;
      EXPECT_GT(until, now);
      EXPECT_LE(until, now + 24 * 60 * 60 + 5) << "a day at most";
    } else {
      EXPECT_EQ(memories.count(SiteTable[0].address), 0u);
    }
    // The user's own poll asks the site all the same; its failure goes on, so its notice opens
    // no window again and the failure is named in the run's message.
    platform.ExpectMessage(
        FailedSitesText({{SiteLabel(busy), "サーバーがエラー 503 を返しました。"}}),
        MessageStyle::kStop);
    PollAllSites(RunOrigin::kUser);
    EXPECT_EQ(server.Hits("/busy.txt"), before + (c.heldBack ? 2 : 3));
  }
}

// A pause remembered to end later than a day from now ends a day from now, once: the file keeps
// the cut time, so later reads do not push it on.
TEST_F(ConditionalPollTest, ARememberedPauseEndsADayFromNowAtTheLatest) {
  constexpr int64_t kDay = 24 * 60 * 60;
  const int64_t now = std::time(nullptr);
  struct Case {
    const char* name;
    bool clockAhead;  // else the file holds a time far ahead
  } cases[] = {
      {"a Retry-After received while the clock ran three years ahead", true},
      {"a damaged file's time", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    AddServedSite("busy", HttpReply(503, "", {"Retry-After: 60"}));
    if (c.clockAhead) {
      SetPollClock([now] { return now + 3 * 365 * kDay; });
      const int asked = server.Hits("/busy.txt");
      PollAllSites(RunOrigin::kTimer);
      EXPECT_EQ(server.Hits("/busy.txt"), asked + 1);
    } else {
      PutFetchState(SiteTable[0].address + "\t\t\t999999999999999999\n");
    }
    server.Serve("/busy.txt", HttpReply(200, Document("一")));
    const int before = server.Hits("/busy.txt");
    for (const int64_t later : {int64_t{0}, kDay / 2, kDay - 60}) {
      SetPollClock([now, later] { return now + later; });
      PollAllSites(RunOrigin::kTimer);
    }
    EXPECT_EQ(server.Hits("/busy.txt"), before) << "left alone for the day";
    SetPollClock([now] { return now + kDay + 60; });
    PollAllSites(RunOrigin::kTimer);
    EXPECT_EQ(server.Hits("/busy.txt"), before + 1) << "asked again once the day has passed";
    EXPECT_THAT(Subjects(0), ::testing::Contains("一"));
  }
}

// Whatever the file holds for a site that could not have been written by the program is nothing
// remembered for that site: no validator of it is sent, and the sites after it keep theirs.
TEST_F(ConditionalPollTest, ADamagedOrOversizedLineIsNothingRememberedForItsSite) {
  struct Case {
    const char* name;
    std::string fields;  // after the address
  } cases[] = {
      {"a bare CR in the ETag", "\t\"v1\rX-Injected: 1\"\t\t0"},
      {"a control character in the date", "\t\t\x01Tue, 29 Jun 1999 12:34:56 GMT\t0"},
      {"an ETag of 20 MB", "\t\"" + std::string(size_t{20} << 20, 'e') + "\"\t\t0"},
      {"three fields", "\t\"v1\"\t0"},
      {"five fields", "\t\"v1\"\t\t0\t0"},
      {"a time that is no number", "\t\"v1\"\t\t-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    const int32_t a = AddServedSite("a", HttpReply(200, Document("一")));
    AddServedSite("b", HttpReply(200, Document("一"), {"ETag: \"vb\""}));
    PollAllSites(RunOrigin::kTimer);
    PutFetchState(SiteTable[0].address + c.fields + "\n" + SiteTable[1].address +
                  "\t\"vb\"\t\t0\n");
    server.Serve("/a.txt", HttpReply(200, Document("二")));
    PollAllSites(RunOrigin::kTimer);
    EXPECT_EQ(LastRequestHeaders("a").find("If-"), std::string::npos) << LastRequestHeaders("a");
    EXPECT_THAT(Subjects(a), ElementsAre("一", "二"));
    EXPECT_NE(LastRequestHeaders("b").find("If-None-Match: \"vb\"\r\n"), std::string::npos);
  }
}

// The file holds one short line per subscribed site once it has been read: what it held beyond
// that is paid for once.
TEST_F(ConditionalPollTest, AFileWithLinesItCouldNotTakeIsWrittenAgainWhole) {
  AddServedSite("a", HttpReply(200, Document("一")));
  const std::string kept = SiteTable[0].address + "\t\"v1\"\t\t0\n";
  std::string lines;
  for (int n = 0; n < 1000; ++n) lines += "gone" + std::to_string(n) + ".example/\t\"x\"\t\t0\n";
  lines += SiteTable[0].address + "\t\"" + std::string(kLongestFetchStateLine, 'e') + "\"\t\t0\n";
  lines += "not a line of this file\n";
  PutFetchState(lines + kept);
  const FetchMemories memories = ReadFetchState();
  EXPECT_EQ(memories, (FetchMemories{{SiteTable[0].address, {"\"v1\"", "", 0}}}));
  EXPECT_EQ(FetchStateFile(), "Tidewell fetch state 1\n" + kept);

  // A file of another kind is nothing remembered, and is replaced.
  WriteFile("dat/" + std::string(kFetchStateFileName), std::string(size_t{1} << 20, 'x'));
  EXPECT_TRUE(ReadFetchState().empty());
  EXPECT_EQ(FetchStateFile(), "Tidewell fetch state 1\n");
}

TEST_F(ConditionalPollTest, TooLargeDocumentIsNamedAtTheEndOfAUsersRunOnly) {
  const std::string big = HttpReply(200, std::string(32704, 'x'));
  const int32_t a = AddServedSite("a", HttpReply(200, Document("一")));
  const int32_t large1 = AddServedSite("large1", big);
  const int32_t c = AddServedSite("c", HttpReply(200, Document("三")));
  AddServedSite("large2", big);
  PollAllSites(RunOrigin::kTimer);
  EXPECT_THAT(Subjects(a), ElementsAre("一"));
  EXPECT_TRUE(History(large1).empty());
  EXPECT_THAT(Subjects(c), ElementsAre("三"));
  EXPECT_TRUE(platform.messages.empty()) << "a timer run stays silent";

  platform.ExpectMessage(FailedSitesText({{SiteLabel(1), TooLargeText(SiteTable[1].address)},
                                          {SiteLabel(3), TooLargeText(SiteTable[3].address)}}),
                         MessageStyle::kStop);
  PollAllSites(RunOrigin::kUser);
  EXPECT_EQ(platform.messages.size(), 1u) << "nothing new is not said beside the failure";
  EXPECT_NE(
      platform.messages[0].prompt.find(server.host() + "/large1.txtのポップアップ情報は 32703 "
                                                       "バイトを超えているため受信できません。"),
      std::string::npos);
  EXPECT_FALSE(platform.busy);
}

TEST_F(ConditionalPollTest, TooLargeDocumentOfASingleSiteReload) {
  AddServedSite("large", HttpReply(200, std::string(40000, 'x')));
  platform.ExpectMessage(FailedSitesText({{SiteLabel(0), TooLargeText(SiteTable[0].address)}}),
                         MessageStyle::kStop);
  ReloadSite(0);
  EXPECT_TRUE(History(0).empty());
}

}  // namespace
}  // namespace tdw
