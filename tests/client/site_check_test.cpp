// CheckSites over real loopback servers: the ranges of records per row, the proxy decision per
// row, statuses, Last-Modified stamps, unreachable rows and plugin sites.
#include "client/site_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/app_error.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/paths.h"
#include "formats/feed_reader.h"
#include "net/http_request.h"
#include "net/transfer_settings.h"
#include "support/app_state_test.h"
#include "support/error_of.h"
#include "support/loopback_http_server.h"
#include "support/test_certificates.h"
#include "support/tinyproxy_process.h"

namespace tdw {
namespace {

using test::ErrorOf;

using test::HttpReply;
using test::LoopbackHttpServer;

// Three popup information records in one document. A line holding the byte 01 separates them, and
// the last record ends with the document, without a separator.
const std::string kThreePostings =
    "Subject:first\r\nUpdateDateTime:2026/12/03 00:00:00\r\n\r\none\r\n\x01\r\n"
    "Subject:second\r\n\r\ntwo\r\n\x01\r\n"
    "Subject:third\r\n\r\nthree\r\n";

std::string Posting(const std::string& subject) {
  return "Subject:" + subject + "\r\n\r\nbody\r\n";
}

class SiteCheckTest : public test::AppStateTest {
 protected:
  void TearDown() override {
    // Tests that call Trust replace the transfer settings; the built ones return here for the next
    // test.
    SetTransferSettings(BuiltTransferSettings());
    AppStateTest::TearDown();
  }
  // HTTPS trusts the CA and nothing else for the rest of the test.
  static void Trust(const test::TestCertificateAuthority& ca) {
    TransferSettings trusting = BuiltTransferSettings();
    trusting.caFile = ca.caFile();
    SetTransferSettings(trusting);
  }
  CheckEntry Row(const std::string& path, bool noProxy = false) {
    CheckEntry row;
    // The host is written without a port, so the fixture's server has to be on HTTP's default
    // port. The path is given without its leading slash, and an empty one leaves "host/".
    row.address = server.host() + "/" + path;
    row.noProxy = noProxy;
    return row;
  }
  // Runs CheckSites over the rows.
  bool Check(std::vector<CheckEntry> rows) {
    list = std::move(rows);
    for (CheckEntry& row : list) {
      // A real range cannot start at -1, so a row that the check forgot to fill would show up in
      // the comparisons.
      row.firstResult = row.resultCount = -1;  // must be written by the check
    }
    // The answer is about reaching the sites and not about every row having records: checks with a
    // too large document or a broken feed are expected to return true, those with an unreachable
    // row false.
    return CheckSites(list, results);
  }
  // The subjects of row i's records.
  std::vector<std::string> SubjectsOf(size_t i) const {
    std::vector<std::string> subjects;
    const CheckEntry& row = list[i];
    // Rows share one results list, each owning the range that starts at firstResult; a row with a
    // count of 0 gives an empty list of subjects.
    for (int32_t r = row.firstResult; r < row.firstResult + row.resultCount; ++r) {
      subjects.push_back(results[static_cast<size_t>(r)].Subject);
    }
    return subjects;
  }
  // Copies a built plugin library into PluginDir as pluginName + ".so".
  void InstallPlugin(const char* library, const std::string& pluginName) {
    // copy_file throws if the target already exists, so each plugin name can be installed once per
    // test.
    std::filesystem::copy_file(library, PluginDir + pluginName + ".so");
  }
  LoopbackHttpServer server;
  CheckList list;
  ResultList results;
};

using Subjects = std::vector<std::string>;

TEST_F(SiteCheckTest, EachRowGetsItsOwnRangeInFileOrder) {
  server.Serve("/three.txt", HttpReply(200, kThreePostings));
  server.Serve("/empty.txt", HttpReply(200, ""));
  server.Serve("/one.txt", HttpReply(200, Posting("only")));
  server.Serve("/moved.txt", HttpReply(301, "", {"Location: /one.txt"}));

  ASSERT_TRUE(Check({Row("three.txt"), Row("empty.txt"), Row("one.txt"), Row("moved.txt")}));
  EXPECT_EQ(SubjectsOf(0), (Subjects{"first", "second", "third"}));
  EXPECT_EQ(SubjectsOf(1), Subjects{});
  EXPECT_EQ(SubjectsOf(2), Subjects{"only"});
  EXPECT_EQ(SubjectsOf(3), Subjects{"only"});
  EXPECT_EQ(list[0].firstResult, 0);
  // The last range must end where the results do: 3 records, then 0, 1 and 1 make 5, with no gap
  // between the rows.
  EXPECT_EQ(list[3].firstResult + list[3].resultCount, 5);
  EXPECT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0].UpdateDateTime, "2026/12/03 00:00:00");
  EXPECT_EQ(results[2].Body, "three\r\n");
}

TEST_F(SiteCheckTest, ErrorStatusBecomesOneNotice) {
  // The body is a well-formed posting on purpose: with an error status it must be ignored in
  // favour of the notice.
  server.Serve("/gone.txt", HttpReply(404, Posting("not a posting")));
  server.Serve("/broken.txt", HttpReply(500, ""));
  ASSERT_TRUE(Check({Row("gone.txt"), Row("broken.txt")}));
  ASSERT_EQ(results.size(), 2u);
  PopupInfo expected;
  expected.Kind = PostingKind::kNotice;
  expected.Subject = "Error Code: 404";
  expected.Body = "エラーが発生しました。";
  // The notice carries a time the test cannot foresee, so it is copied into the expected record
  // and only its length is checked: "2026/12/03 00:00:00" has 19 characters.
  expected.UpdateDateTime = results[0].UpdateDateTime;
  EXPECT_EQ(results[0], expected);
  EXPECT_EQ(results[0].UpdateDateTime.size(), 19u);
  EXPECT_EQ(results[1].Subject, "Error Code: 500");
  EXPECT_EQ(SubjectsOf(1), Subjects{"Error Code: 500"});
}

TEST_F(SiteCheckTest, OneUnreachableSiteDoesNotStopTheOthers) {
  server.Serve("/a.txt", HttpReply(200, Posting("a")));
  const std::string whole = HttpReply(200, Posting("cut"));
  // The reply stops 3 bytes before its end. Its subject line has arrived by then, so a check that
  // took partial documents would report "cut".
  server.Serve("/cut.txt", test::CannedReply{whole, {}, whole.size() - 3});
  server.Serve("/b.txt", HttpReply(200, Posting("b")));
  CheckEntry nobody;
  nobody.address = test::RandomLoopbackHost() + "/nobody.txt";  // nothing listens there

  EXPECT_FALSE(Check({nobody, Row("a.txt"), Row("cut.txt"), Row("b.txt")}));
  EXPECT_EQ(SubjectsOf(0), Subjects{});
  EXPECT_EQ(SubjectsOf(1), Subjects{"a"});
  EXPECT_EQ(SubjectsOf(2), Subjects{});  // a cut-off document is never taken as whole
  EXPECT_EQ(SubjectsOf(3), Subjects{"b"});
  // Only "a" and "b" gave records, so the last range ends at 2; the failed rows between them take
  // up no places.
  EXPECT_EQ(list[3].firstResult + list[3].resultCount, 2);
}

TEST_F(SiteCheckTest, RowWithoutSlashYieldsNothing) {
  server.Serve("/a.txt", HttpReply(200, Posting("a")));
  CheckEntry empty;  // the row of an excluded site
  CheckEntry hostOnly;
  hostOnly.address = server.host();
  ASSERT_TRUE(Check({empty, hostOnly, Row("a.txt")}));
  EXPECT_EQ(SubjectsOf(0), Subjects{});
  EXPECT_EQ(SubjectsOf(1), Subjects{});
  EXPECT_EQ(SubjectsOf(2), Subjects{"a"});
  // One request for three rows: the first two were passed over without contacting the server.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(SiteCheckTest, AddressWithNothingAfterSlashRequestsTheRoot) {
  server.Serve("/", HttpReply(200, Posting("root")));
  ASSERT_TRUE(Check({Row("")}));
  EXPECT_EQ(SubjectsOf(0), Subjects{"root"});
  EXPECT_EQ(server.Requests()[0].requestLine, "GET / HTTP/1.0");
  EXPECT_NE(server.Requests()[0].headers.find("User-Agent: " + ProgramName() + " 1.14\r\n"),
            std::string::npos)
      << "the program's name and version";
}

TEST_F(SiteCheckTest, LastModifiedAgainstTheStamp) {
  const std::string date = "Last-Modified: Tue, 29 Jun 1999 12:34:56 GMT";
  server.Serve("/dated.txt", HttpReply(200, Posting("dated"), {date}));
  server.Serve("/undated.txt", HttpReply(200, Posting("undated")));
  struct Case {
    const char* name;
    const char* path;
    const char* stamp;
    bool fetched;
  } cases[] = {
      {"no stamp", "dated.txt", "", true},
      {"stamp earlier", "dated.txt", "Tue, 29 Jun 1999 12:34:55 GMT", true},
      {"stamp equal", "dated.txt", "Tue, 29 Jun 1999 12:34:56 GMT", false},
      {"stamp later", "dated.txt", "Wed, 30 Jun 1999 00:00:00 GMT", false},
      {"no Last-Modified, no stamp", "undated.txt", "", true},
      {"no Last-Modified, a stamp", "undated.txt", "Wed, 30 Jun 1999 00:00:00 GMT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckEntry row = Row(c.path);
    // The row is fetched only if the document is strictly newer than this stamp: 12:34:56 against
    // 12:34:55 is, against 12:34:56 is not. A document without a date counts as not newer once
    // there is a stamp.
    row.lastModified = c.stamp;
    ASSERT_TRUE(Check({row}));
    // A document that is not newer still counts as a successful check, just without records. The 0
    // after a case that gave 1 also shows that CheckSites does not carry old results over.
    EXPECT_EQ(results.size(), c.fetched ? 1u : 0u);
  }
}

TEST_F(SiteCheckTest, ProxyIsDecidedAfreshForEveryRow) {
  LoopbackHttpServer proxy(0);
  const std::string origin = "http://" + server.host();
  // A client sends a plain HTTP proxy the whole address as its request target, so an ordinary
  // loopback server can play the proxy by serving that address as a path.
  proxy.Serve(origin + "/a.txt", HttpReply(200, Posting("via proxy")));
  server.Serve("/a.txt", HttpReply(200, Posting("direct")));
  Options.useProxy = true;
  Options.proxyAddress = proxy.host();
  Options.proxyPort = std::to_string(proxy.port());

  // The middle row opts out of the proxy and the third must go through it again, so the choice for
  // one row may not linger for the next.
  ASSERT_TRUE(Check({Row("a.txt"), Row("a.txt", true), Row("a.txt")}));
  EXPECT_EQ(SubjectsOf(0), Subjects{"via proxy"});
  EXPECT_EQ(SubjectsOf(1), Subjects{"direct"});
  EXPECT_EQ(SubjectsOf(2), Subjects{"via proxy"});
  EXPECT_EQ(proxy.Hits(origin + "/a.txt"), 2);
  EXPECT_EQ(server.Hits("/a.txt"), 1);

  Options.useProxy = false;
  ASSERT_TRUE(Check({Row("a.txt")}));
  EXPECT_EQ(SubjectsOf(0), Subjects{"direct"});
}

TEST_F(SiteCheckTest, PostingsArriveThroughRealProxy) {
  server.Serve("/a.txt", HttpReply(200, kThreePostings));
  test::TinyproxyProcess proxy;
  Options.useProxy = true;
  Options.proxyAddress = proxy.host();
  Options.proxyPort = std::to_string(proxy.port());
  ASSERT_TRUE(Check({Row("a.txt")}));
  EXPECT_EQ(SubjectsOf(0), (Subjects{"first", "second", "third"}));
  EXPECT_EQ(server.Hits("/a.txt"), 1);
}

TEST_F(SiteCheckTest, SessionAndConnectionFailuresRaiseWithTheirTexts) {
  server.Serve("/a.txt", HttpReply(200, Posting("a")));
  struct Case {
    const char* name;
    std::string address;
    const char* proxyPort;
    const char* context;
  } cases[] = {
      {"proxy port no number", server.host() + "/a.txt", "eighty",
       "インターネットに接続できません。"},
      {"empty host", "/a.txt", "", "インターネットのセッションスタートに失敗しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options.useProxy = true;
    Options.proxyAddress = "proxy.example";
    Options.proxyPort = c.proxyPort;
    CheckEntry row;
    row.address = c.address;
    // The faulty row stands between two good ones that bypass the proxy. They could be fetched,
    // yet the error raised for the middle row ends the whole check with no results.
    const AppError error = ErrorOf([&] { Check({Row("a.txt", true), row, Row("a.txt", true)}); });
    EXPECT_EQ(error.number, kErrApplication);
    EXPECT_EQ(error.text, c.context);
    EXPECT_TRUE(results.empty());
  }
  EXPECT_EQ(server.Hits("/a.txt"), 0) << "every request is prepared before any is sent";
}

TEST_F(SiteCheckTest, OversizedDocumentFailsOnlyItsOwnRow) {
  server.Serve("/big.txt", HttpReply(200, std::string(32704, 'x')));
  // Posting adds 18 bytes to the subject: 8 for "Subject:", 4 for the two line ends and 6 for the
  // body. The document is therefore exactly 32703 bytes, one less than the refused one above.
  server.Serve("/limit.txt", HttpReply(200, Posting(std::string(32703 - 18, 'y'))));
  server.Serve("/a.txt", HttpReply(200, Posting("a")));
  ASSERT_TRUE(Check({Row("big.txt"), Row("limit.txt"), Row("a.txt")}));
  EXPECT_EQ(SubjectsOf(0), Subjects{});
  EXPECT_EQ(list[0].outcome, FetchOutcome::kTooLarge);
  ASSERT_EQ(SubjectsOf(1).size(), 1u) << "32,703 bytes are read whole";
  EXPECT_EQ(list[1].outcome, FetchOutcome::kDocument);
  EXPECT_EQ(SubjectsOf(2), Subjects{"a"});
}

TEST_F(SiteCheckTest, ARedirectToWhereTheClientNeverGoesFailsItsRowWithItsOwnMessage) {
  LoopbackHttpServer other(0);
  const std::string elsewhere =
      "http://" + other.host() + ":" + std::to_string(other.port()) + "/x.txt";
  // The same loopback machine, but another host and port than the row subscribed to, which makes
  // the target a forbidden one.
  server.Serve("/moved.txt", HttpReply(302, "", {"Location: " + elsewhere}));
  // Redirects to itself, so following it can end only by giving up.
  server.Serve("/loop.txt", HttpReply(302, "", {"Location: /loop.txt"}));
  server.Serve("/a.txt", HttpReply(200, Posting("a")));
  EXPECT_FALSE(Check({Row("moved.txt"), Row("loop.txt"), Row("a.txt")}));
  EXPECT_EQ(list[0].outcome, FetchOutcome::kForbiddenRedirect);
  EXPECT_EQ(list[0].problem,
            list[0].address + "は許可されていない転送先へ転送されたため受信できません。");
  EXPECT_EQ(list[1].outcome, FetchOutcome::kUnreachable) << "too many redirects: no answer";
  EXPECT_EQ(list[1].problem, "");
  EXPECT_EQ(SubjectsOf(2), Subjects{"a"});
  // The forbidden target was not even asked.
  EXPECT_TRUE(other.Requests().empty());
}

TEST_F(SiteCheckTest, HttpsAddressesAreFetchedOverVerifiedTls) {
  test::TestCertificateAuthority ca;
  Trust(ca);
  // The addresses below name no port, so the server has to be on 443, the default of HTTPS.
  LoopbackHttpServer secure(443);
  secure.UseTls(ca.Issue(secure.host()));
  LoopbackHttpServer expired(443);
  // Issued by the trusted authority and for the right host, so the expired date is the one thing
  // left to make it fail.
  expired.UseTls(ca.Issue(expired.host(), test::CertificateValidity::kExpired));
  secure.Serve("/a.txt", HttpReply(200, Posting("secure")));
  secure.Serve("/", HttpReply(200, Posting("root")));
  expired.Serve("/a.txt", HttpReply(200, Posting("never")));
  server.Serve("/a.txt", HttpReply(200, Posting("plain")));
  secure.Serve("/moved.txt", HttpReply(302, "", {"Location: http://" + server.host() + "/a.txt"}));
  // Takes a whole address with its scheme, where the fixture's Row would put the plain server's
  // host in front.
  const auto row = [](const std::string& address) {
    CheckEntry entry;
    entry.address = address;
    return entry;
  };

  EXPECT_FALSE(
      Check({row("https://" + secure.host() + "/a.txt"), row("HTTPS://" + secure.host() + "/a.txt"),
             row("https://" + secure.host()), row("https://" + expired.host() + "/a.txt"),
             Row("a.txt"), row("https://" + secure.host() + "/moved.txt")}));
  EXPECT_EQ(SubjectsOf(0), Subjects{"secure"});
  EXPECT_EQ(SubjectsOf(1), Subjects{"secure"});
  EXPECT_EQ(SubjectsOf(2), Subjects{"root"});
  EXPECT_EQ(SubjectsOf(3), Subjects{}) << "a certificate that fails is an unreachable site";
  EXPECT_EQ(list[3].outcome, FetchOutcome::kUnreachable);
  // The handshake fails before a request is sent, so the server with the expired certificate sees
  // none.
  EXPECT_TRUE(expired.Requests().empty());
  EXPECT_EQ(SubjectsOf(4), Subjects{"plain"}) << "an address without a scheme stays plain HTTP";
  EXPECT_EQ(SubjectsOf(5), Subjects{}) << "an HTTPS site is never downgraded to plain HTTP";
  EXPECT_EQ(list[5].outcome, FetchOutcome::kForbiddenRedirect);
  EXPECT_EQ(list[5].problem,
            list[5].address +
                "は暗号化されない http:// のアドレスへ転送されたため受信できません。"
                "HTTPS で登録したサイトは HTTPS でのみ受信します。");
  // The single hit is the plain row's own. The redirect from the HTTPS site leads to the same
  // address and would have made it 2.
  EXPECT_EQ(server.Hits("/a.txt"), 1);
}

TEST_F(SiteCheckTest, HttpsPostingsArriveThroughRealProxy) {
  test::TestCertificateAuthority ca;
  Trust(ca);
  LoopbackHttpServer secure(443);
  secure.UseTls(ca.Issue(secure.host()));
  secure.Serve("/a.txt", HttpReply(200, kThreePostings));
  test::TinyproxyProcess proxy;
  Options.useProxy = true;
  Options.proxyAddress = proxy.host();
  Options.proxyPort = std::to_string(proxy.port());
  CheckEntry row;
  row.address = "https://" + secure.host() + "/a.txt";
  // The proxy does not replace the check of the site's certificate: the authority trusted above
  // issued it for the host the address names.
  ASSERT_TRUE(Check({row}));
  EXPECT_EQ(SubjectsOf(0), (Subjects{"first", "second", "third"}));
  EXPECT_EQ(secure.Hits("/a.txt"), 1);
}

TEST_F(SiteCheckTest, DisabledPluginSiteIsSkipped) {
  InstallPlugin(TDW_BROKEN_PLUGIN, "Disabled");  // its LoadEnabled answers false
  server.Serve("/p.txt", HttpReply(200, "2026/12/20 09:30:00\tnever read\r\n"));
  server.Serve("/a.txt", HttpReply(200, Posting("a")));
  CheckEntry pluginRow = Row("p.txt");
  pluginRow.pluginName = "Disabled";

  // A disabled plugin is no error: the check succeeds, its row stays empty and the next row is
  // fetched as usual.
  ASSERT_TRUE(Check({pluginRow, Row("a.txt")}));
  EXPECT_EQ(SubjectsOf(0), Subjects{});
  EXPECT_EQ(SubjectsOf(1), Subjects{"a"});
  EXPECT_EQ(server.Hits("/p.txt"), 0);
}

TEST_F(SiteCheckTest, PluginSiteRecordsComeFromThePlugin) {
  InstallPlugin(TDW_EXAMPLE_PLUGIN, "PlainList");
  server.Serve("/list.txt",
               HttpReply(200, "2026/12/20 09:30:00\tWinter timetable\thttp://news.example/w\r\n",
                         {"Last-Modified: Tue, 29 Jun 1999 12:34:56 GMT"}));
  server.Serve("/a.txt", HttpReply(200, Posting("a")));
  CheckEntry pluginRow = Row("list.txt");
  pluginRow.pluginName = "PlainList";

  ASSERT_TRUE(Check({pluginRow, Row("a.txt")}));
  ASSERT_EQ(SubjectsOf(0), Subjects{"Winter timetable"});
  const PopupInfo& record = results[0];
  // Version holds the plugin's own name and version, while the fields it does not provide stay
  // empty.
  EXPECT_EQ(record.Version, "PlainList 1.0");
  EXPECT_EQ(record.AdminEMail, "");
  EXPECT_EQ(record.UpdateCount, "");
  EXPECT_EQ(record.SendURL, "http://news.example/w");
  EXPECT_EQ(record.Kind, PostingKind::kSendURL);
  EXPECT_EQ(SubjectsOf(1), Subjects{"a"});
}

// An RSS 2.0 feed of `items` items (item 1 the newest), each description padded to `padding`.
std::string RssFeed(int items, size_t padding = 0) {
  std::string feed =
      "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>Tide news</title>"
      "<link>http://tide.example/</link>\n";
  for (int i = 1; i <= items; ++i) {
    const std::string n = std::to_string(i);
    // The guid ends in the item's number, so every item has an identity of its own that a test can
    // name in full.
    feed += "<item><title>item " + n + "</title><guid>tag:tide.example,2026:" + n +
            "</guid><description>" + std::string(padding, 'x') + "</description></item>\n";
  }
  return feed + "</channel></rss>\n";
}

TEST_F(SiteCheckTest, FeedsGiveTheirItemsAndOtherDocumentsStayPopupInformation) {
  server.Serve("/feed.xml", HttpReply(200, RssFeed(3)));
  server.Serve("/feed.json",
               HttpReply(200, R"({"version": "https://jsonfeed.org/version/1.1", "title": "J",
                                  "items": [{"id": "7", "title": "seven"}]})"));
  server.Serve("/popup.txt", HttpReply(200, kThreePostings));
  // No declaration: the server's charset names the encoding.
  server.Serve("/sjis.xml",
               HttpReply(200,
                         Cp932Encode("<rss><channel><title>髙橋</title><item><title>①番"
                                     "</title></item></channel></rss>"),
                         {"Content-Type: application/rss+xml; charset=Shift_JIS"}));
  // The page contains "Subject:" on purpose, so that taking it for popup information would yield a
  // record.
  server.Serve("/page.html", HttpReply(200, "<html><body>Subject:no feed</body></html>"));

  ASSERT_TRUE(Check(
      {Row("feed.xml"), Row("feed.json"), Row("popup.txt"), Row("sjis.xml"), Row("page.html")}));
  EXPECT_EQ(SubjectsOf(0), (Subjects{"item 1", "item 2", "item 3"}));
  EXPECT_TRUE(list[0].feed);
  // Results run on across the rows: 0 to 2 are the feed's items, 3 the JSON item, 4 to 6 the popup
  // postings and 7 the Shift_JIS item.
  const PopupInfo& first = results[0];
  EXPECT_EQ(first.SiteName, "Tide news");
  EXPECT_EQ(first.URL, "http://tide.example/");
  EXPECT_EQ(first.UpdateCount, "tag:tide.example,2026:1") << "the item's identity";
  EXPECT_EQ(SubjectsOf(1), Subjects{"seven"});
  // The JSON item's id takes the place that the guid has for RSS.
  EXPECT_EQ(results[3].UpdateCount, "7");
  EXPECT_EQ(SubjectsOf(2), (Subjects{"first", "second", "third"}));
  EXPECT_FALSE(list[2].feed);
  EXPECT_EQ(results[4].UpdateCount, "") << "popup information is stored as it came";
  EXPECT_EQ(SubjectsOf(3), Subjects{"①番"});
  EXPECT_EQ(results[7].SiteName, "髙橋");
  // An HTML page is neither feed nor popup information: the row fails, naming the address.
  EXPECT_EQ(SubjectsOf(4), Subjects{});
  EXPECT_FALSE(list[4].feed);
  EXPECT_EQ(list[4].outcome, FetchOutcome::kWebPage);
  EXPECT_EQ(list[4].problem, server.host() +
                                 "/page.htmlからはフィードもポップアップ情報も受信できなくなりまし"
                                 "た。HTML のページが返されています。");
  for (size_t row = 0; row < 4; ++row) EXPECT_EQ(list[row].outcome, FetchOutcome::kDocument);
}

TEST_F(SiteCheckTest, FeedsMayBeLongerThanPopupInformationUpToTheFeedLimit) {
  const std::string longFeed = RssFeed(100, 1000);  // about 120 KB
  ASSERT_GT(longFeed.size(), 100'000u);
  std::string tooLong = RssFeed(1);
  // White space between two elements leaves the document well-formed, so its length is the only
  // reason to refuse it: kMaxFeedBytes spaces on top of a small feed.
  tooLong.insert(tooLong.find("<channel>"), kMaxFeedBytes, ' ');
  server.Serve("/long.xml", HttpReply(200, longFeed));
  server.Serve("/too-long.xml", HttpReply(200, tooLong));
  server.Serve("/other.xml",
               HttpReply(200, "<other>" + std::string(kMaxBodyBytes, 'x') + "</other>"));
  server.Serve("/popup.txt", HttpReply(200, std::string(kMaxBodyBytes + 1, 'x')));
  // The same document as long.xml, which is accepted there. A site with a plugin does not get the
  // larger limit for feeds.
  server.Serve("/plugin.txt", HttpReply(200, longFeed));
  InstallPlugin(TDW_EXAMPLE_PLUGIN, "PlainList");
  CheckEntry pluginRow = Row("plugin.txt");
  pluginRow.pluginName = "PlainList";
  const std::string host = server.host() + "/";

  ASSERT_TRUE(Check({Row("long.xml"), Row("too-long.xml"), Row("other.xml"), Row("popup.txt"),
                     pluginRow, Row("a.txt")}));
  EXPECT_EQ(SubjectsOf(0).size(), 100u);
  EXPECT_EQ(list[0].outcome, FetchOutcome::kDocument);
  EXPECT_EQ(list[0].problem, "");
  struct Refused {
    size_t row;
    std::string problem;
  };
  const Refused refused[] = {
      {1, host + "too-long.xmlの文書は " + std::to_string(kMaxFeedBytes) +
              " バイトを超えているため受信できません。"},
      {2, TooLargeText(host + "other.xml")},
      {3, TooLargeText(host + "popup.txt")},
      {4, TooLargeText(host + "plugin.txt")},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(SubjectsOf(r.row), Subjects{});
    EXPECT_EQ(list[r.row].outcome, FetchOutcome::kTooLarge);
    EXPECT_EQ(list[r.row].problem, r.problem);
  }
  EXPECT_EQ(TooLargeText("a.example/x.txt"),
            "a.example/x.txtのポップアップ情報は 32703 バイトを超えているため受信できません。");
  EXPECT_EQ(SubjectsOf(5), Subjects{"Error Code: 404"});
}

// A feed's relative links resolve against where the document is: the address of the last
// redirect followed, or the Content-Location the server names, never the address subscribed.
TEST_F(SiteCheckTest, RelativeLinksResolveAgainstWhereTheDocumentIs) {
  const std::string item =
      "<rss><channel><item><title>t</title><link>item.html</link></item>"
      "</channel></rss>";
  server.Serve("/old/feed.xml", HttpReply(301, "", {"Location: /new/feed.xml"}));
  server.Serve("/new/feed.xml", HttpReply(200, item));
  server.Serve("/located.xml", HttpReply(200, item, {"Content-Location: /mirror/feed.xml"}));

  ASSERT_TRUE(Check({Row("old/feed.xml"), Row("located.xml")}));
  ASSERT_EQ(results.size(), 2u);
  // "item.html" replaces the last segment of the address reached, /new/feed.xml, and gives
  // /new/item.html; against the subscribed address it would have been /old/item.html.
  EXPECT_EQ(results[0].SendURL, "http://" + server.host() + "/new/item.html");
  // There was no redirect here: /mirror comes from the Content-Location header alone.
  EXPECT_EQ(results[1].SendURL, "http://" + server.host() + "/mirror/item.html");
}

TEST_F(SiteCheckTest, BrokenFeedFailsOnlyItsOwnRowAndSaysWhy) {
  std::string cut = RssFeed(3);
  // Cuts just before the third item and leaves two whole ones. The HTTP reply itself is complete,
  // so the missing end can be noticed only when the feed is read.
  cut.resize(cut.find("<item><title>item 3"));
  server.Serve("/cut.xml", HttpReply(200, cut));
  server.Serve("/feed.xml", HttpReply(200, RssFeed(1)));

  ASSERT_TRUE(Check({Row("cut.xml"), Row("feed.xml")}));
  EXPECT_EQ(SubjectsOf(0), Subjects{}) << "the part that arrived would look whole";
  EXPECT_EQ(list[0].outcome, FetchOutcome::kBrokenFeed);
  EXPECT_EQ(list[0].problem, server.host() +
                                 "/cut.xmlのフィードを受信できません。"
                                 "フィードが 5 行目で途切れています。");
  EXPECT_EQ(SubjectsOf(1), Subjects{"item 1"});
  EXPECT_EQ(list[1].problem, "");
}

}  // namespace
}  // namespace tdw
