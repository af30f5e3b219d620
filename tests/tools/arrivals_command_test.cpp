// What arrives stays new until the user has seen it, and what the user deleted never comes again:
// tdwtool check polls a popup information site and a feed on a loopback server as its own
// process, the history's deletions run here on the same real stores, and tdwtool arrivals and
// tdwtool sites tell what is unread.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <numeric>
#include <string>
#include <vector>

#include "client/arrivals.h"
#include "client/history_commands.h"
#include "client/site_list_line.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "storage/store_file.h"
#include "support/app_state_test.h"
#include "support/loopback_http_server.h"
#include "support/run_process.h"
#include "tool_output.h"
#include "tool_test.h"

namespace tdw {
namespace {

using nlohmann::json;

// Popup information: postings 1 … count, the newest first, dated a day apart.
std::string PopupDocument(int first, int count) {
  std::string text;
  for (int p = first + count - 1; p >= first; --p) {
    if (!text.empty()) text += "\x01\r\n";
    text += "Subject:お知らせ" + std::to_string(p) + "\r\nUpdateDateTime:2024/01/" +
            (p < 10 ? "0" : "") + std::to_string(p) + " 12:00:00\r\n\r\n本文" + std::to_string(p) +
            "\r\n";
  }
  return Cp932Encode(text);
}

// An RSS feed of items first … first + count - 1, the newest first, each with its id.
std::string FeedDocument(int first, int count) {
  std::string items;
  for (int p = first + count - 1; p >= first; --p) {
    const std::string n = std::to_string(p);
    items += "<item><title>記事" + n + "</title><guid>urn:item:" + n +
             "</guid><link>http://blog.example/" + n + "</link><description>本文" + n +
             "</description><pubDate>Mon, 0" + n + " Jan 2024 12:00:00 +0000</pubDate></item>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
         "<title>Blog</title><link>http://blog.example/</link>" +
         items + "</channel></rss>";
}

class ArrivalsCommandTest : public test::ToolTest {
 protected:
  void AddSite(const std::string& name, const std::string& path) {
    if (SiteTable.empty()) {
      CreateStoreFile(kSiteStoreHeader);
      CreateStoreFile(kSiteStoreArchive);
    }
    SiteEntry entry;
    entry.name = name;
    entry.address = server.host() + path;
    entry.urlFollow = true;
    SiteTable.push_back(entry);
    WriteSite(entry, static_cast<int32_t>(SiteTable.size() - 1));
    platform.AppendSiteLine(SiteListLine(entry, ""));
  }

  // Runs a tdwtool command on the data folder; its JSON lines.
  static std::vector<json> Tool(const std::string& command) {
    return test::JsonLinesOf(test::RunProcess({TDW_TOOL_PATH, command, DataDir}));
  }

  // The subjects of the popups one poll of tdwtool check opened.
  std::vector<std::string> Poll() {
    std::vector<std::string> popups;
    for (const json& event : Tool("check")) {
      if (event["event"] == "popup") popups.push_back(event["Subject"]);
    }
    return popups;
  }

  // The sites and their arrivals as the client would load them at its next start.
  void LoadAsTheClient() {
    std::vector<SiteEntry> sites;
    for (size_t k = 0; k < SiteTable.size(); ++k) {
      SiteEntry entry;
      ASSERT_EQ(ReadSite(entry, static_cast<int32_t>(k)), 0);
      sites.push_back(entry);
    }
    SiteTable = sites;
    LoadArrivals(ArrivalFiles::kTidy);
  }

  static std::vector<std::string> HistorySubjects(int32_t site) {
    std::vector<std::string> subjects;
    for (const HistoryLine& line : ReadHistoryLines(site)) subjects.push_back(line.subject);
    return subjects;
  }

  test::LoopbackHttpServer server;
};

TEST_F(ArrivalsCommandTest, APostingTheUserDeletedIsNeverAnnouncedOrStoredAgain) {
  struct Case {
    const char* name;
    bool feed;
    bool all;         // 全て削除, else only the newest posting
    bool keptBefore;  // a history kept before its site had a record of announced postings
  } cases[] = {
      {"popup information, the newest deleted", false, false, false},
      {"popup information, all deleted", false, true, false},
      {"feed, the newest deleted", true, false, false},
      {"feed, all deleted", true, true, false},
      {"popup information kept before records, the newest deleted", false, false, true},
      {"feed kept before records, all deleted", true, true, true},
  };
  // Each case a site of its own; the sites before it have nothing new to bring.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto site = static_cast<int32_t>(SiteTable.size());
    const std::string path = "/site" + std::to_string(site);
    const auto document = [&](int count) {
      return c.feed ? FeedDocument(1, count) : PopupDocument(1, count);
    };
    server.Serve(path, test::HttpReply(200, document(3)));
    AddSite("site" + std::to_string(site), path);
    ASSERT_EQ(Poll().size(), 3u);

    LoadAsTheClient();
    if (c.keptBefore) {
      const std::string& name = SiteTable.at(static_cast<size_t>(site)).name;
      DeleteStoreFile(DataDir + SiteFileName(kSeenPostingsTemplate, name));
    }
    const std::vector<HistoryLine> shown = ReadHistoryLines(site);
    ASSERT_EQ(shown.size(), 3u);
    if (c.all) {
      ASSERT_EQ(DeleteAllHistory(site, shown), HistoryDeletion::kDeleted);
    } else {
      ASSERT_EQ(DeleteHistoryLines(site, shown, {0}), HistoryDeletion::kDeleted);
    }
    const std::vector<std::string> kept = HistorySubjects(site);
    EXPECT_EQ(UnreadCount(site), static_cast<int32_t>(kept.size())) << "deleted means gone";

    for (int poll = 1; poll <= 3; ++poll) {
      SCOPED_TRACE("poll " + std::to_string(poll) + " after the deletion");
      EXPECT_TRUE(Poll().empty());
      EXPECT_EQ(HistorySubjects(site), kept);
    }
    // The newness rule decides the rest: a posting that is truly new comes.
    server.Serve(path, test::HttpReply(200, document(4)));
    EXPECT_EQ(Poll(), std::vector<std::string>{(c.feed ? "記事" : "お知らせ") + std::string("4")});
    LoadAsTheClient();
    EXPECT_EQ(UnreadCount(site), static_cast<int32_t>(kept.size()) + 1);
  }
}

TEST_F(ArrivalsCommandTest, ArrivalsPrintsTheUnreadPostingsNewestFirstWithTheirSites) {
  // One site's postings a poll: between the sites of one poll, the order is that of their answers.
  server.Serve("/shop", test::HttpReply(200, PopupDocument(1, 2)));
  AddSite("お店", "/shop");
  ASSERT_EQ(Poll().size(), 2u);
  server.Serve("/blog", test::HttpReply(200, FeedDocument(1, 2)));
  AddSite("ブログ", "/blog");
  ASSERT_EQ(Poll().size(), 2u);
  server.Serve("/shop", test::HttpReply(200, PopupDocument(1, 3)));
  ASSERT_EQ(Poll().size(), 1u);

  // The user saw the shop's first posting, and the blog's first item went from its history.
  LoadAsTheClient();
  PopupInfo first;
  ASSERT_EQ(ReadMessage(first, 0, 0), 0);
  MarkArrivalsRead("お店", {PostingDigest(first)});
  DeleteMessage(0, 1);

  std::vector<std::string> listed;
  for (const json& line : Tool("arrivals")) {
    listed.push_back(line["site"].get<std::string>() + " " + line["Subject"].get<std::string>());
    EXPECT_EQ(line["address"], server.host() + (line["site"] == "お店" ? "/shop" : "/blog"));
    EXPECT_FALSE(line["arrived"].get<std::string>().empty());
  }
  // The blog took its feed's title for its name, and its arrivals went with it.
  EXPECT_EQ(listed, (std::vector<std::string>{"お店 お知らせ3", "Blog 記事2", "お店 お知らせ2"}));
  const std::vector<json> arrivals = Tool("arrivals");
  ASSERT_EQ(arrivals.size(), 3u);
  EXPECT_EQ(arrivals[0]["n"], 2) << "the posting's number in its site's history";

  const std::vector<json> sites = Tool("sites");
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[0]["unread"], 2);
  EXPECT_EQ(sites[1]["unread"], 1);
}

}  // namespace
}  // namespace tdw
