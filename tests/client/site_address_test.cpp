// The addresses a user can subscribe to, as the site check asks them of real loopback servers: a
// port of their own, the IPv6 loopback address, HTTPS on another port, and the redirects such a
// subscription may follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/requestable_address.h"
#include "client/site_check.h"
#include "net/transfer_settings.h"
#include "support/app_state_test.h"
#include "support/loopback_http_server.h"
#include "support/test_certificates.h"

namespace tdw::test {
namespace {

std::string Posting(const std::string& subject) {
  return "Subject:" + subject + "\r\n\r\nbody\r\n";
}

class SiteAddressTest : public AppStateTest {
 protected:
  void TearDown() override {
    // The HTTPS test makes its own authority the trusted one; the built settings return here so
    // that later tests do not inherit it.
    SetTransferSettings(BuiltTransferSettings());
    AppStateTest::TearDown();
  }
  // Checks one row per address; the subjects of each row's records.
  std::vector<std::vector<std::string>> Check(const std::vector<std::string>& addresses) {
    // The list is a fixture member, so rows from an earlier call are dropped first; afterwards
    // tests read outcomes from it by row index.
    list.clear();
    for (const std::string& address : addresses) {
      list.emplace_back();
      list.back().address = address;
    }
    CheckSites(list, results);
    std::vector<std::vector<std::string>> subjects;
    for (const CheckEntry& row : list) {
      subjects.emplace_back();
      // A row owns the half-open range from firstResult to firstResult + resultCount in the shared
      // results. at() throws if a range reaches past the end.
      for (int32_t r = row.firstResult; r < row.firstResult + row.resultCount; ++r) {
        subjects.back().push_back(results.at(static_cast<size_t>(r)).Subject);
      }
    }
    return subjects;
  }
  static std::string Authority(const LoopbackHttpServer& server) {
    return server.host() + ":" + std::to_string(server.port());
  }

  CheckList list;
  ResultList results;
};

using Subjects = std::vector<std::string>;

TEST_F(SiteAddressTest, AFeedOnAPortOfItsOwnOrOnIpv6IsFetchedAsWritten) {
  // Port 0 lets the system choose a free port, so Authority has to ask the server which one it
  // got.
  LoopbackHttpServer ipv4(0);
  LoopbackHttpServer ipv6(0, LoopbackFamily::kIpv6);
  ipv4.Serve("/feed.xml", HttpReply(200, Posting("ipv4")));
  ipv6.Serve("/feed.xml", HttpReply(200, Posting("ipv6")));
  const std::vector<std::string> addresses = {
      Authority(ipv4) + "/feed.xml",
      Authority(ipv6) + "/feed.xml",
  };
  EXPECT_EQ(Check(addresses), (std::vector<Subjects>{{"ipv4"}, {"ipv6"}}));
  ASSERT_EQ(ipv4.Requests().size(), 1u);
  EXPECT_EQ(ipv4.Requests()[0].requestLine, "GET /feed.xml HTTP/1.0");
  // The Host header must repeat the port, since the server is not on HTTP's default one.
  EXPECT_NE(ipv4.Requests()[0].headers.find("Host: " + Authority(ipv4) + "\r\n"),
            std::string::npos);
  ASSERT_EQ(ipv6.Requests().size(), 1u);
  EXPECT_NE(ipv6.Requests()[0].headers.find("Host: " + Authority(ipv6) + "\r\n"),
            std::string::npos);
  for (const std::string& address : addresses) {
    EXPECT_TRUE(IsRequestableAddress(address)) << address;
  }
}

TEST_F(SiteAddressTest, APathCharacterCodePage932HasNoFormForIsAskedInUtf8) {
  LoopbackHttpServer site;
  // In code page 932 フ is the bytes 83 74, and 74 is the letter t, which gives "%83t". The ü has
  // no form there and goes out as its UTF-8 bytes C3 BC. The fallback is made per character, so フ
  // keeps its code page 932 form beside it.
  site.Serve("/%C3%BC/%83t.txt", HttpReply(200, Posting("umlaut")));
  // The second address already carries the escape %C3%BC, which must pass through without being
  // escaped again; both spellings ask for the same path.
  EXPECT_EQ(Check({site.host() + "/ü/フ.txt", site.host() + "/%C3%BC/フ.txt"}),
            (std::vector<Subjects>{{"umlaut"}, {"umlaut"}}));
}

TEST_F(SiteAddressTest, HttpsOnAPortOfItsOwn) {
  TestCertificateAuthority ca;
  TransferSettings trusting = BuiltTransferSettings();
  trusting.caFile = ca.caFile();
  SetTransferSettings(trusting);
  LoopbackHttpServer secure(0);
  // The certificate is issued for the host the address names, by the authority trusted above;
  // verification needs both to match.
  secure.UseTls(ca.Issue(secure.host()));
  secure.Serve("/feed.xml", HttpReply(200, Posting("secure")));
  EXPECT_EQ(Check({"https://" + Authority(secure) + "/feed.xml"}),
            (std::vector<Subjects>{{"secure"}}));
}

TEST_F(SiteAddressTest, ARedirectKeepsToThePortSubscribedWith) {
  LoopbackHttpServer site(0);
  LoopbackHttpServer other(0);
  other.Serve("/x.txt", HttpReply(200, Posting("elsewhere")));
  site.Serve("/arrived.txt", HttpReply(200, Posting("arrived")));
  site.Serve("/same-port.txt",
             HttpReply(302, "", {"Location: http://" + Authority(site) + "/arrived.txt"}));
  site.Serve("/relative.txt", HttpReply(302, "", {"Location: /arrived.txt"}));
  site.Serve("/other-port.txt",
             HttpReply(302, "", {"Location: http://" + Authority(other) + "/x.txt"}));
  site.Serve("/port-80.txt",
             HttpReply(302, "", {"Location: http://" + site.host() + "/arrived.txt"}));
  site.Serve("/user.txt",
             HttpReply(302, "", {"Location: http://ed:pw@" + Authority(site) + "/arrived.txt"}));
  const std::string at = Authority(site) + "/";
  EXPECT_EQ(Check({at + "same-port.txt", at + "relative.txt", at + "other-port.txt",
                   at + "port-80.txt", at + "user.txt"}),
            (std::vector<Subjects>{{"arrived"}, {"arrived"}, {}, {}, {}}));
  for (size_t row : {2, 3, 4}) {
    EXPECT_EQ(list[row].outcome, FetchOutcome::kForbiddenRedirect) << list[row].address;
  }
  // The refusal comes before any request goes to the new target, not after its answer.
  EXPECT_TRUE(other.Requests().empty());
  // The two hits belong to the same-port and the relative redirect; the port-80 and user rows
  // added none.
  EXPECT_EQ(site.Hits("/arrived.txt"), 2);
}

TEST_F(SiteAddressTest, AUserOrPasswordWrittenIntoTheAddressIsNeverSent) {
  LoopbackHttpServer site(0);
  site.Serve("/feed.xml", HttpReply(200, Posting("never")));
  const std::string address = "ed:secret@" + Authority(site) + "/feed.xml";
  EXPECT_FALSE(IsRequestableAddress(address));
  // The expected value is one row without records, not an empty list of rows.
  EXPECT_EQ(Check({address}), (std::vector<Subjects>{{}}));
  EXPECT_EQ(list[0].outcome, FetchOutcome::kUnreachable);
  EXPECT_TRUE(site.Requests().empty());
}

}  // namespace
}  // namespace tdw::test
