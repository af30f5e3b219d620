// FindFeed against a loopback server: what the site dialog learns of an address.
#include "client/feed_finder.h"

#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "support/app_state_test.h"
#include "support/loopback_http_server.h"

namespace tdw::test {
namespace {

constexpr const char* kFeed =
    "<rss version=\"2.0\"><channel><title>Tide news</title><item><title>a</title></item>"
    "</channel></rss>";

class FeedFinderTest : public AppStateTest {
 protected:
  std::string At(const std::string& path) const { return server.host() + "/" + path; }
  LoopbackHttpServer server;
};

TEST_F(FeedFinderTest, TellsWhatAnAddressServes) {
  const auto page = [](const std::string& head) {
    return "<html><head>" + head + "</head><body>Tide</body></html>";
  };
  server.Serve("/feed.xml", HttpReply(200, kFeed));
  server.Serve("/home/",
               HttpReply(200, page(R"(<link rel="alternate" )"
                                   R"(type="application/rss+xml" href="../feed.xml#top">)")));
  server.Serve("/dead-link/",
               HttpReply(200, page(R"(<link rel="alternate" )"
                                   R"(type="application/atom+xml" href="gone.xml">)")));
  const auto feedLink = [](const std::string& href) {
    return R"(<link rel="alternate" type="application/rss+xml" href=")" + href + R"(">)";
  };
  LoopbackHttpServer otherPort(0);
  otherPort.Serve("/feed.xml", HttpReply(200, kFeed));
  const std::string onOtherPort =
      otherPort.host() + ":" + std::to_string(otherPort.port()) + "/feed.xml";
  server.Serve("/users/", HttpReply(200, page(feedLink("http://ed@" + server.host() + "/feed.xml") +
                                              feedLink("/feed.xml"))));
  server.Serve("/only-users/",
               HttpReply(200, page(feedLink("https://ed:pw@" + server.host() + "/feed.xml"))));
  server.Serve("/ports/", HttpReply(200, page(feedLink("http://" + onOtherPort))));
  server.Serve("/plain/", HttpReply(200, page("<title>no feeds</title>")));
  server.Serve("/popup.txt", HttpReply(200, "Subject:news\r\n\r\nbody\r\n"));
  server.Serve("/cut.xml", HttpReply(200, "<rss><channel><title>T</title><item>"));
  server.Serve("/json", HttpReply(200, R"({"items": []})"));
  const struct {
    const char* name;
    std::string address;
    FeedFindingKind kind;
    std::string found;
    std::string title;
  } cases[] = {
      {"a feed", "http://" + At("feed.xml"), FeedFindingKind::kFeed, At("feed.xml"), "Tide news"},
      {"a page linking a feed", At("home/"), FeedFindingKind::kFeed, At("feed.xml"), "Tide news"},
      {"a page linking a feed that is not there", At("dead-link/"), FeedFindingKind::kFeed,
       At("dead-link/gone.xml"), ""},
      {"a page linking a feed with a user part before one that can be fetched", At("users/"),
       FeedFindingKind::kFeed, At("feed.xml"), "Tide news"},
      {"a page linking only a feed with a user part", At("only-users/"),
       FeedFindingKind::kNoFeedLinked, "", ""},
      {"a page linking a feed on another port", At("ports/"), FeedFindingKind::kFeed, onOtherPort,
       "Tide news"},
      {"a feed on another port", "http://" + onOtherPort, FeedFindingKind::kFeed, onOtherPort,
       "Tide news"},
      {"a page linking none", At("plain/"), FeedFindingKind::kNoFeedLinked, "", ""},
      {"popup information", At("popup.txt"), FeedFindingKind::kAsGiven, "", ""},
      {"a feed that cannot be read", At("cut.xml"), FeedFindingKind::kAsGiven, "", ""},
      {"JSON that is no feed", At("json"), FeedFindingKind::kAsGiven, "", ""},
      {"nothing there (404)", At("gone.txt"), FeedFindingKind::kAsGiven, "", ""},
      {"nobody listening", RandomLoopbackHost() + "/feed.xml", FeedFindingKind::kAsGiven, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedFinding finding = FindFeed(c.address, 0);
    EXPECT_EQ(finding.kind, c.kind);
    EXPECT_EQ(finding.address, c.found);
    EXPECT_EQ(finding.title, c.title);
  }
  EXPECT_EQ(server.Hits("/feed.xml"), 3);
  EXPECT_EQ(otherPort.Hits("/feed.xml"), 2);
}

TEST_F(FeedFinderTest, AProxyThatCannotBeUsedLeavesTheAddressAsGiven) {
  server.Serve("/feed.xml", HttpReply(200, kFeed));
  Options.useProxy = true;
  Options.proxyAddress = "127.0.0.1";
  Options.proxyPort = "no port";

  EXPECT_EQ(FindFeed(At("feed.xml"), 0).kind, FeedFindingKind::kAsGiven);
  EXPECT_EQ(FindFeed(At("feed.xml"), 1).kind, FeedFindingKind::kFeed) << "this site goes direct";
}

}  // namespace
}  // namespace tdw::test
