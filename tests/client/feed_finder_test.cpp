// FindFeed against a loopback server: what the site dialog learns of an address.
#include "client/feed_finder.h"

#include <gtest/gtest.h>

#include <string>

#include "client/site_check.h"
#include "core/globals.h"
#include "formats/feed_reader.h"
#include "net/transfer_settings.h"
#include "net/web_address.h"
#include "support/app_state_test.h"
#include "support/greeting_answerer.h"
#include "support/loopback_http_server.h"
#include "support/test_certificates.h"

namespace tdw::test {
namespace {

// A finding takes its title from the channel, so the cases that expect "Tide news" depend on this
// text.
constexpr const char* kFeed =
    "<rss version=\"2.0\"><channel><title>Tide news</title><item><title>a</title></item>"
    "</channel></rss>";

// Each test gets its own loopback server, and expected addresses are built from that server's host
// when the test runs.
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
  // Seen from /home/, "../feed.xml#top" resolves to /feed.xml, and the expected address has lost
  // the fragment as well.
  server.Serve("/home/",
               HttpReply(200, page(R"(<link rel="alternate" )"
                                   R"(type="application/rss+xml" href="../feed.xml#top">)")));
  // Nothing is served at /dead-link/gone.xml. The link still counts as a feed found, with the 404
  // reported as its failure and the title left empty.
  server.Serve("/dead-link/",
               HttpReply(200, page(R"(<link rel="alternate" )"
                                   R"(type="application/atom+xml" href="gone.xml">)")));
  const auto feedLink = [](const std::string& href) {
    return R"(<link rel="alternate" type="application/rss+xml" href=")" + href + R"(">)";
  };
  // The port is known only once the server is up, so the address below reads it back with port().
  LoopbackHttpServer otherPort(0);
  otherPort.Serve("/feed.xml", HttpReply(200, kFeed));
  const std::string onOtherPort =
      otherPort.host() + ":" + std::to_string(otherPort.port()) + "/feed.xml";
  // The first link carries a user part and has to be passed over for the second, which leads to
  // the same document without one.
  server.Serve("/users/", HttpReply(200, page(feedLink("http://ed@" + server.host() + "/feed.xml") +
                                              feedLink("/feed.xml"))));
  // With no second link to fall back on, the page counts as linking no feed, and that is not a
  // failure.
  server.Serve("/only-users/",
               HttpReply(200, page(feedLink("https://ed:pw@" + server.host() + "/feed.xml"))));
  server.Serve("/ports/", HttpReply(200, page(feedLink("http://" + onOtherPort))));
  server.Serve("/plain/", HttpReply(200, page("<title>no feeds</title>")));
  // The link of /home/ must be resolved against the address after the redirect. Against
  // /moved/deep/ it would give /moved/feed.xml, which is not served.
  server.Serve("/moved/deep/", HttpReply(301, "", {"Location: /home/"}));
  server.Serve("/popup.txt", HttpReply(200, "Subject:news\r\n\r\nbody\r\n"));
  // The text ends inside an open item, so it is recognised as a feed but cannot be read to its
  // end.
  const std::string cut = "<rss><channel><title>T</title><item>";
  server.Serve("/cut.xml", HttpReply(200, cut));
  // The expected problem comes from the reader itself, so the cases check that FindFeed passes it
  // on, whatever its wording.
  const std::string cutProblem = ReadFeed(cut, {"", At("cut.xml"), {}}).problem;
  server.Serve("/json", HttpReply(200, R"({"items": []})"));
  // 8 + 40000 + 2 = 40010 bytes in a single header line, which is more than is accepted as popup
  // information.
  server.Serve("/huge.txt", HttpReply(200, "Subject:" + std::string(40000, 'x') + "\r\n"));
  server.Serve("/broken-link/", HttpReply(200, page(feedLink("../cut.xml"))));
  server.Serve("/page-link/", HttpReply(200, page(feedLink("../plain/"))));
  server.Serve("/private.xml", HttpReply(401, ""));
  // The server answers 401 whatever it is sent, so a stored sign-in makes this a refused one
  // rather than a missing one. The key is made from the address's origin, without its path.
  SignIns["site " + ParseWebAddress(At("private.xml"))->Origin()] = {"ed", "wrong"};
  // No server is started on this host, so the connection itself is refused.
  const std::string refused = RandomLoopbackHost() + "/feed.xml";
  const std::string notFound = "サーバーがエラー 404 を返しました。";
  // `found` and `title` stay empty unless the kind is kFeed. A linked feed that fails keeps kFeed
  // and its address but has no title, while an address that fails itself is kAsGiven.
  const struct {
    const char* name;
    std::string address;
    FeedFindingKind kind;
    std::string found;
    std::string title;
    std::string failure;  // what the site dialog tells the user before adding the site
  } cases[] = {
      {"a feed", "http://" + At("feed.xml"), FeedFindingKind::kFeed, At("feed.xml"), "Tide news",
       ""},
      {"a page linking a feed", At("home/"), FeedFindingKind::kFeed, At("feed.xml"), "Tide news",
       ""},
      {"a page reached through a redirect links relative to where it is", At("moved/deep/"),
       FeedFindingKind::kFeed, At("feed.xml"), "Tide news", ""},
      {"a page linking a feed that is not there", At("dead-link/"), FeedFindingKind::kFeed,
       At("dead-link/gone.xml"), "", notFound},
      {"a page linking a feed that cannot be read", At("broken-link/"), FeedFindingKind::kFeed,
       At("cut.xml"), "", BrokenFeedText(At("cut.xml"), cutProblem)},
      {"a page linking a page", At("page-link/"), FeedFindingKind::kFeed, At("plain/"), "",
       WebPageText(At("plain/"))},
      {"a page linking a feed with a user part before one that can be fetched", At("users/"),
       FeedFindingKind::kFeed, At("feed.xml"), "Tide news", ""},
      {"a page linking only a feed with a user part", At("only-users/"),
       FeedFindingKind::kNoFeedLinked, "", "", ""},
      {"a page linking a feed on another port", At("ports/"), FeedFindingKind::kFeed, onOtherPort,
       "Tide news", ""},
      {"a feed on another port", "http://" + onOtherPort, FeedFindingKind::kFeed, onOtherPort,
       "Tide news", ""},
      {"a page linking none", At("plain/"), FeedFindingKind::kNoFeedLinked, "", "", ""},
      {"popup information", At("popup.txt"), FeedFindingKind::kAsGiven, "", "", ""},
      {"popup information too large to be read", At("huge.txt"), FeedFindingKind::kAsGiven, "", "",
       TooLargeText(At("huge.txt"))},
      {"a feed that cannot be read", At("cut.xml"), FeedFindingKind::kAsGiven, "", "",
       BrokenFeedText(At("cut.xml"), cutProblem)},
      {"JSON that is no feed", At("json"), FeedFindingKind::kAsGiven, "", "", ""},
      {"nothing there (404)", At("gone.txt"), FeedFindingKind::kAsGiven, "", "", notFound},
      {"a sign-in refused", At("private.xml"), FeedFindingKind::kAsGiven, "", "",
       At("private.xml") +
           "のサインインが受け付けられませんでした。ユーザー名とパスワードを確かめてください。"},
      {"nobody listening", refused, FeedFindingKind::kAsGiven, "", "",
       "サーバーが接続を拒否しました。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedFinding finding = FindFeed(c.address, 0);
    EXPECT_EQ(finding.kind, c.kind);
    EXPECT_EQ(finding.address, c.found);
    EXPECT_EQ(finding.title, c.title);
    EXPECT_EQ(finding.failure, c.failure);
  }
  // Four cases end at this feed: given directly, linked from /home/, reached through the redirect,
  // and linked from /users/. One request each means that finding a feed does not fetch it twice.
  EXPECT_EQ(server.Hits("/feed.xml"), 4);
  // Once through the link on /ports/ and once given directly.
  EXPECT_EQ(otherPort.Hits("/feed.xml"), 2);
}

TEST_F(FeedFinderTest, AnHttpsAddressSaysWhatBecameOfItsSecureConnection) {
  TestCertificateAuthority ca;
  TransferSettings trusting = BuiltTransferSettings();
  // The server's certificate is issued by this test's own authority, so transfers have to be told
  // to accept it before the redirect can be reached.
  trusting.caFile = ca.caFile();
  SetTransferSettings(trusting);
  // The https addresses below name no port, so the server has to listen on the default one.
  LoopbackHttpServer secure(443);
  secure.UseTls(ca.Issue(secure.host()));
  secure.Serve("/moved.xml", HttpReply(302, "", {"Location: http://" + At("feed.xml")}));
  // The redirect's target is a good feed, so a redirect followed by mistake would show up as a hit
  // and a different kind.
  server.Serve("/feed.xml", HttpReply(200, kFeed));
  // The length is given because the bytes include a zero; built from the bare literal, the string
  // would end after three bytes.
  const GreetingAnswerer noHandshake(std::string("\x15\x03\x03\x00\x02\x02\x28", 7));
  const struct {
    const char* name;
    std::string address;
    std::string failure;
  } cases[] = {
      {"redirected to plain http", "https://" + secure.host() + "/moved.xml",
       "https://" + secure.host() +
           "/moved.xmlは暗号化されない http:// のアドレスへ転送されたため受信できません。"
           "HTTPS で登録したサイトは HTTPS でのみ受信します。"},
      {"no handshake", "https://" + noHandshake.host() + "/feed.xml",
       "サーバーとの暗号化された接続 (TLS) を確立できませんでした。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedFinding finding = FindFeed(c.address, 0);
    EXPECT_EQ(finding.kind, FeedFindingKind::kAsGiven);
    EXPECT_EQ(finding.failure, c.failure);
  }
  EXPECT_EQ(server.Hits("/feed.xml"), 0);
  // The settings outlive the test, so the built ones are put back for whatever runs next.
  SetTransferSettings(BuiltTransferSettings());
}

TEST_F(FeedFinderTest, AProxyThatCannotBeUsedLeavesTheAddressAsGiven) {
  server.Serve("/feed.xml", HttpReply(200, kFeed));
  // The proxy port is not a number, so no connection through this proxy can be set up, although
  // the feed itself is being served.
  Options.useProxy = true;
  Options.proxyAddress = "127.0.0.1";
  Options.proxyPort = "no port";

  // The address and options are the same in both calls; the second argument alone decides whether
  // the proxy applies, 0 using it and 1 going direct.
  EXPECT_EQ(FindFeed(At("feed.xml"), 0).kind, FeedFindingKind::kAsGiven);
  EXPECT_EQ(FindFeed(At("feed.xml"), 1).kind, FeedFindingKind::kFeed) << "this site goes direct";
}

}  // namespace
}  // namespace tdw::test
