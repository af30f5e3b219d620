// clsInetClient against a real HTTP server on its own loopback address (and the same cases over
// HTTPS), through a stand-in proxy that records the request line, and through a real tinyproxy.
#include "net/inet_client.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "core/app_error.h"
#include "core/globals.h"
#include "core/paths.h"
#include "net_test.h"
#include "support/error_of.h"
#include "support/loopback_http_server.h"
#include "support/tinyproxy_process.h"

namespace tdw {
namespace {

using test::CannedReply;
using test::HttpReply;
using test::LoopbackHttpServer;
using test::ReplyEnd;
using namespace std::string_literals;

class InetClientTest : public test::NetTest {
 protected:
  // A direct session to the test server and the request for `path`.
  bool Get(clsInetClient& client, const std::string& path) {
    return client.INETOPEN("", "") && client.mHTTPConnect(server.host()) &&
           client.mHTTPOpenRequest(path);
  }
  // The body of `/doc` when the server answers with `reply`; error 6 escapes.
  std::string BodyOf(const std::string& reply) {
    // Serving the path again replaces the reply, so a test can call this repeatedly. The check in
    // the middle is an EXPECT because a fatal ASSERT needs a function that returns void.
    server.Serve("/doc", reply);
    clsInetClient client;
    EXPECT_TRUE(Get(client, "doc"));
    return client.mHTTPGetRequest();
  }

  // Created anew for each test and listening on port 80, the port a direct plain connection uses.
  LoopbackHttpServer server;
};

// The rows pin how a path becomes the request target: a missing leading slash is added, an
// existing one is not doubled, a space turns into %20, and a query string passes through
// unchanged.
TEST_F(InetClientTest, SendsHttp10GetWithAgentAndNoCache) {
  struct Case {
    const char* path;
    const char* requestLine;
  } cases[] = {
      {"popup/info.txt", "GET /popup/info.txt HTTP/1.0"},
      {"", "GET / HTTP/1.0"},
      {"/already", "GET /already HTTP/1.0"},
      {"a b.txt", "GET /a%20b.txt HTTP/1.0"},
      {"q?x=1", "GET /q?x=1 HTTP/1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The server outlives the rows, so the count is taken relative to this point and the newest
    // record is the one examined.
    const size_t before = server.Requests().size();
    clsInetClient client;
    EXPECT_TRUE(Get(client, c.path));
    ASSERT_EQ(server.Requests().size(), before + 1);
    const test::RecordedRequest sent = server.Requests().back();
    EXPECT_EQ(sent.requestLine, c.requestLine);
    EXPECT_NE(sent.headers.find("User-Agent: " + ProgramName() + " 1.14\r\n"), std::string::npos)
        << sent.headers;
    EXPECT_NE(sent.headers.find("Host: " + server.host() + "\r\n"), std::string::npos);
    EXPECT_NE(sent.headers.find("Pragma: no-cache\r\n"), std::string::npos);
    EXPECT_EQ(sent.headers.find("Accept:"), std::string::npos);
  }
}

TEST_F(InetClientTest, ThroughProxyNamesTheFullAddress) {
  LoopbackHttpServer proxy(0);
  proxy.Serve("http://origin.example/popup/info.txt", HttpReply(200, "via proxy"));
  clsInetClient client;
  // The blanks around host and port are deliberate: INETOPEN has to accept both values with
  // surrounding spaces.
  ASSERT_TRUE(client.INETOPEN(" " + proxy.host() + " ", " " + std::to_string(proxy.port()) + " "));
  ASSERT_TRUE(client.mHTTPConnect("origin.example"));
  ASSERT_TRUE(client.mHTTPOpenRequest("popup/info.txt"));
  EXPECT_EQ(client.mHTTPGetRequest(), "via proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // A proxy needs the full address in the request line to know the origin, whereas a direct
  // request carries the path alone.
  EXPECT_EQ(proxy.Requests()[0].requestLine, "GET http://origin.example/popup/info.txt HTTP/1.0");
}

TEST_F(InetClientTest, ProxyWithEmptyPortIsReachedOnPort80) {
  LoopbackHttpServer proxy;  // port 80
  proxy.Serve("http://origin.example/", HttpReply(200, "port 80 proxy"));
  clsInetClient client;
  ASSERT_TRUE(client.INETOPEN(proxy.host(), ""));
  ASSERT_TRUE(client.mHTTPConnect("origin.example"));
  ASSERT_TRUE(client.mHTTPOpenRequest(""));
  EXPECT_EQ(client.mHTTPGetRequest(), "port 80 proxy");
}

TEST_F(InetClientTest, DocumentArrivesThroughRealProxy) {
  server.Serve("/popup.txt", HttpReply(200, "forwarded by tinyproxy"));
  test::TinyproxyProcess proxy;
  clsInetClient client;
  ASSERT_TRUE(client.INETOPEN(proxy.host(), std::to_string(proxy.port())));
  ASSERT_TRUE(client.mHTTPConnect(server.host()));
  ASSERT_TRUE(client.mHTTPOpenRequest("popup.txt"));
  EXPECT_EQ(client.mHTTPInfoStatusCode(), "200");
  EXPECT_EQ(client.mHTTPGetRequest(), "forwarded by tinyproxy");
  // One hit at the origin shows that the proxy really forwarded the request, and that asking for
  // the status and then the body did not send it again.
  EXPECT_EQ(server.Hits("/popup.txt"), 1);
}

TEST_F(InetClientTest, IgnoresHttpProxyEnvironmentVariable) {
  // Nothing is served here; the server exists only to record a request that wrongly follows the
  // environment.
  LoopbackHttpServer trap(0);
  const std::string trapAddress = "http://" + trap.host() + ":" + std::to_string(trap.port());
  setenv("http_proxy", trapAddress.c_str(), 1);
  setenv("HTTP_PROXY", trapAddress.c_str(), 1);
  server.Serve("/", HttpReply(200, "direct"));
  clsInetClient client;
  const bool sent = Get(client, "");
  // The variables are removed before the first ASSERT, because a failing ASSERT leaves the test at
  // once and would let them reach later tests in the same process.
  unsetenv("http_proxy");
  unsetenv("HTTP_PROXY");
  ASSERT_TRUE(sent);
  EXPECT_EQ(client.mHTTPGetRequest(), "direct");
  EXPECT_TRUE(trap.Requests().empty());
}

TEST_F(InetClientTest, SessionAndConnectionRefusals) {
  // Without a successful INETOPEN there is no session, and mHTTPConnect must refuse even a valid
  // host.
  clsInetClient noSession;
  EXPECT_FALSE(noSession.mHTTPConnect(server.host()));

  // The rows cover text, the values just outside 1 to 65535, and a number with trailing
  // characters, which must not be read as 8080. INETOPEN itself refuses them, before any host is
  // contacted.
  for (const char* port : {"abc", "0", "65536", "8080x"}) {
    SCOPED_TRACE(port);
    clsInetClient client;
    EXPECT_FALSE(client.INETOPEN("proxy.example", port));
  }

  clsInetClient client;
  // With an empty proxy host the port text is not checked at all, so even words are accepted.
  ASSERT_TRUE(client.INETOPEN("", "not used without a proxy host"));
  EXPECT_FALSE(client.mHTTPConnect(""));
  // A port or user part written into the host must not send the request elsewhere.
  for (const std::string& host : {server.host() + ":8080", "user@" + server.host(), "a b"s}) {
    SCOPED_TRACE(host);
    ASSERT_TRUE(client.mHTTPConnect(host));
    EXPECT_FALSE(client.mHTTPOpenRequest("x"));
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InetClientTest, NoServerAtAllIsFailedRequest) {
  clsInetClient client;
  ASSERT_TRUE(client.INETOPEN("", ""));
  // mHTTPConnect succeeds although nobody listens, so an unreachable server shows up only when the
  // request is opened.
  ASSERT_TRUE(client.mHTTPConnect(test::RandomLoopbackHost()));
  EXPECT_FALSE(client.mHTTPOpenRequest("x"));
}

// The cases whose outcome must not depend on the scheme: body limits, cut-off responses, stalls
// and statuses, over plain HTTP on port 80 and over HTTPS on port 443.
class InetClientEitherSchemeTest : public test::NetTest,
                                   public ::testing::WithParamInterface<bool> {
 protected:
  // The order matters: NetTest::SetUp installs a complete set of transfer settings, so trusting
  // the test CA before it would be undone. The server comes last and is of the kind the test
  // parameter asks for.
  void SetUp() override {
    NetTest::SetUp();
    TrustTestCa();
    server = GetParam() ? HttpsServer() : std::make_unique<LoopbackHttpServer>();
  }
  bool Get(clsInetClient& client, const std::string& path) {
    // The parameter goes to mHTTPConnect as its secure flag, so client and server always agree on
    // the scheme.
    return client.INETOPEN("", "") && client.mHTTPConnect(server->host(), GetParam()) &&
           client.mHTTPOpenRequest(path);
  }
  std::string BodyOf(const std::string& reply) {
    server->Serve("/doc", reply);
    clsInetClient client;
    EXPECT_TRUE(Get(client, "doc"));
    return client.mHTTPGetRequest();
  }

  // Held by pointer because its port and certificate depend on the parameter and are settled only
  // in SetUp.
  std::unique_ptr<LoopbackHttpServer> server;
};

// The parameter is true for HTTPS. The generator turns it into a suffix, so a failing test names
// its scheme instead of an index.
INSTANTIATE_TEST_SUITE_P(Schemes, InetClientEitherSchemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

// 32,703 bytes is the largest body accepted by default; the next test starts one byte higher. The
// last row also shows that mHTTPGetRequest converts code page 932 text rather than handing back
// the received bytes.
TEST_P(InetClientEitherSchemeTest, BodiesUpToTheLimitAreReadWhole) {
  struct Case {
    const char* name;
    std::string reply;
    std::string body;
  } cases[] = {
      {"empty", HttpReply(200, ""), ""},
      {"64 bytes", HttpReply(200, std::string(64, 'a')), std::string(64, 'a')},
      {"65 bytes", HttpReply(200, std::string(65, 'b')), std::string(65, 'b')},
      {"32,703 bytes", HttpReply(200, std::string(32703, 'c')), std::string(32703, 'c')},
      {"no Content-Length, ended by close", "HTTP/1.0 200 OK\r\n\r\nto the end", "to the end"},
      {"code page 932", HttpReply(200, "\x93\xfa\x96\x7b\x81\x60"), "日本～"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BodyOf(c.reply), c.body);
  }
}

// Opening the request still succeeds, as BodyOf expects, and the overflow surfaces as an exception
// only when the body is fetched.
TEST_P(InetClientEitherSchemeTest, BodyOf32704BytesOrMoreIsOverflow) {
  for (const size_t size : {32704u, 32705u, 100000u}) {
    SCOPED_TRACE(size);
    try {
      BodyOf(HttpReply(200, std::string(size, 'x')));
      // Reached only when BodyOf returned normally; without it, a missing exception would let the
      // row pass unnoticed.
      ADD_FAILURE() << "no overflow error";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number, kErrOverflow);
    }
  }
}

TEST_P(InetClientEitherSchemeTest, BodyLimitIsTheCallersChoiceAndTheBytesStayRaw) {
  // 4 + 40,000 = 40,004 bytes: more than the default limit allows, but within the 65,536 passed
  // below.
  const std::string bytes = "\x93\xfa\x96\x7b" + std::string(40000, 'y');
  server->Serve("/feed", HttpReply(200, bytes));
  clsInetClient client;
  ASSERT_TRUE(client.INETOPEN("", ""));
  ASSERT_TRUE(client.mHTTPConnect(server->host(), GetParam()));
  ASSERT_TRUE(client.mHTTPOpenRequest("feed", 65536));
  EXPECT_EQ(client.BodyBytes(), bytes);
  // BodyBytes gives the bytes as received, while mHTTPGetRequest gives converted text. Six bytes
  // are compared because each of the two characters takes three in UTF-8.
  EXPECT_EQ(client.mHTTPGetRequest().substr(0, 6), "日本");

  // The same session and connection serve a second request, and the limit belongs to that request
  // alone: 10 now applies, not the earlier 65,536. Passing it does not make the opening fail.
  ASSERT_TRUE(client.mHTTPOpenRequest("feed", 10));
  EXPECT_EQ(client.BodyBytes(), "") << "the first piece already went past the limit";
  EXPECT_EQ(test::ErrorOf([&] { client.mHTTPGetRequest(); }).number, kErrOverflow);
}

TEST_P(InetClientEitherSchemeTest, CutOffResponseIsNeverTakenAsShortDocument) {
  // The headers announce 500 body bytes, so stopping at whole.size() - 100 delivers all headers
  // and 400 bytes. Stopping at 20 ends inside the headers, as the status line with its line break
  // takes 17.
  const std::string whole = HttpReply(200, std::string(500, 'z'));
  struct Case {
    const char* name;
    CannedReply reply;
  } cases[] = {
      {"shorter than Content-Length", {whole, {}, whole.size() - 100}},
      {"reset within the body", {whole, {}, whole.size() - 100, ReplyEnd::kReset}},
      {"reset before any byte", {whole, {}, 0, ReplyEnd::kReset}},
      {"closed before any byte", {whole, {}, 0}},
      {"closed inside the headers", {whole, {}, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->Serve("/cut", c.reply);
    clsInetClient client;
    // Every row must fail while the request is opened, so a caller never gets as far as reading a
    // partial body.
    EXPECT_FALSE(Get(client, "cut"));
  }
}

TEST_P(InetClientEitherSchemeTest, ServerThatStallsFailsAfterTheStallTimeout) {
  const std::string reply = HttpReply(200, "never whole");
  struct Case {
    const char* name;
    // The second row sends the status line and its line break, 17 bytes, and then goes silent.
    // Having a status is not enough for the request to count as answered.
    size_t sendBytes;
  } cases[] = {
      {"never answers", 0},
      {"stalls after the status line", reply.find("\r\n") + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->Serve("/stall", CannedReply{reply, {}, c.sendBytes, ReplyEnd::kStall});
    clsInetClient client;
    // The fixture sets the stall timeout to 3 seconds, so each row costs about that long.
    EXPECT_FALSE(Get(client, "stall"));
  }
}

TEST_P(InetClientEitherSchemeTest, StatusAndLastModifiedOfFinalResponse) {
  const std::string scheme = GetParam() ? "https://" : "http://";
  // The redirect carries a date of its own, which must not show through: both redirecting rows
  // expect the date served by /new.
  server->Serve("/old", HttpReply(302, "",
                                  {"Location: " + scheme + server->host() + "/new",
                                   "Last-Modified: Mon, 01 Jan 1990 00:00:00 GMT"}));
  server->Serve("/new",
                HttpReply(200, "moved here", {"Last-Modified: Tue, 29 Jun 1999 12:34:56 GMT"}));
  server->Serve("/relative", HttpReply(301, "", {"Location: /new"}));
  server->Serve("/plain", HttpReply(200, "no date"));
  server->Serve("/missing", HttpReply(404, "gone"));
  // A header the response lacks is reported as a string holding one NUL character, not as an empty
  // string. The 404 row shows that an error status still counts as an answered request.
  struct Case {
    const char* path;
    const char* status;
    std::string lastModified;
  } cases[] = {
      {"old", "200", "Tue, 29 Jun 1999 12:34:56 GMT"},
      {"relative", "200", "Tue, 29 Jun 1999 12:34:56 GMT"},
      {"plain", "200", std::string(1, '\0')},
      {"missing", "404", std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    clsInetClient client;
    ASSERT_TRUE(Get(client, c.path));
    EXPECT_EQ(client.mHTTPInfoStatusCode(), c.status);
    EXPECT_EQ(client.mHTTPInfoLastModified(), c.lastModified);
  }
  // One hit from the row old and one from relative; the other two rows do not lead there.
  EXPECT_EQ(server->Hits("/new"), 2);
}

TEST_F(InetClientTest, RedirectToHttpsIsFollowed) {
  // Through a proxy, the secure leg shows as the proxy's CONNECT request.
  LoopbackHttpServer proxy(0);
  // Only the plain address is served, so the redirect arrives but the tunnel it calls for gets the
  // proxy's 404.
  proxy.Serve("http://origin.example/moved",
              HttpReply(301, "", {"Location: https://secure.example/info.txt"}));
  clsInetClient client;
  ASSERT_TRUE(client.INETOPEN(proxy.host(), std::to_string(proxy.port())));
  ASSERT_TRUE(client.mHTTPConnect("origin.example"));
  EXPECT_FALSE(client.mHTTPOpenRequest("moved")) << "this proxy refuses the tunnel";
  std::vector<std::string> lines;
  for (const auto& request : proxy.Requests()) lines.push_back(request.requestLine);
  // The first line is the plain GET that was answered with the redirect, the second the attempt to
  // follow it.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("CONNECT secure.example:443 ", 0), 0u) << lines[1];
}

TEST_F(InetClientTest, RedirectsOnlyToPort80Or443WithoutCredentials) {
  LoopbackHttpServer other(0);  // on a port of its own: a redirect must never reach it
  other.Serve("/x", HttpReply(200, "elsewhere"));
  server.Serve("/arrived", HttpReply(200, "arrived"));
  const std::string otherPort = other.host() + ":" + std::to_string(other.port());
  struct Case {
    const char* name;
    std::string location;
    bool followed;
  } cases[] = {
      {"http naming port 80", "http://" + server.host() + ":80/arrived", true},
      {"another port", "http://" + otherPort + "/x", false},
      {"https on another port", "https://" + otherPort + "/x", false},
      {"user and password", "http://user:secret@" + server.host() + "/arrived", false},
      {"user alone", "http://user@" + server.host() + "/arrived", false},
      {"another scheme", "ftp://" + server.host() + "/arrived", false},
  };
  // A running total, because the server keeps counting across rows: after the first row /arrived
  // stands at 1, and every refused redirect has to leave it there.
  int followed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve("/moved", HttpReply(302, "", {"Location: " + c.location}));
    clsInetClient client;
    // A redirect that is not followed makes the whole request fail; the 302 is not handed over as
    // the answer.
    EXPECT_EQ(Get(client, "moved"), c.followed);
    if (c.followed) ++followed;
    EXPECT_EQ(server.Hits("/arrived"), followed);
  }
  EXPECT_TRUE(other.Requests().empty());
}

TEST_F(InetClientTest, RedirectLoopEndsAsFailedRequest) {
  server.Serve("/loop", HttpReply(302, "", {"Location: /loop"}));
  clsInetClient client;
  EXPECT_FALSE(Get(client, "loop"));
  EXPECT_EQ(server.Hits("/loop"), 11);  // the first request and ten redirects
}

TEST_F(InetClientTest, HeaderQueries) {
  server.Serve("/h", HttpReply(200, "abc", {"Content-Type: text/plain", "Server: loopback"}));
  clsInetClient client;
  // The value every query gives when it has nothing to report: before a request, for a header that
  // was not sent, and after disconnecting.
  const std::string none(1, '\0');
  EXPECT_EQ(client.mHTTPInfoStatusCode(), none);
  EXPECT_EQ(client.mHTTPInfoUserAgent(), none);
  ASSERT_TRUE(Get(client, "h"));
  EXPECT_EQ(client.mHTTPInfoVersion(), "HTTP/1.0");
  EXPECT_EQ(client.mHTTPInfoStatusText(), "OK");
  EXPECT_EQ(client.mHTTPInfoContentType(), "text/plain");
  EXPECT_EQ(client.mHTTPInfoContentLength(), "3");
  EXPECT_EQ(client.mHTTPInfoServer(), "loopback");
  EXPECT_EQ(client.mHTTPInfoForwarded(), none);
  // This form keeps the line breaks and the blank line that ends the headers.
  EXPECT_EQ(client.mHTTPInfoResponseHeaders(),
            "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nServer: loopback\r\n"
            "Content-Length: 3\r\n\r\n");
  // Here each line ends in a NUL and the blank line is dropped. The s suffix is needed because a
  // plain literal would be cut at the first NUL.
  EXPECT_EQ(client.mHTTPInfoRawHeaders(),
            "HTTP/1.0 200 OK\0Content-Type: text/plain\0Server: loopback\0Content-Length: 3\0"s);
  EXPECT_EQ(client.mHTTPInfoRequestMethod(), "GET");
  EXPECT_EQ(client.mHTTPInfoUserAgent(), ProgramName() + " 1.14");
  EXPECT_EQ(client.mHTTPInfoRequestHeaders().rfind("GET /h HTTP/1.0\r\n", 0), 0u);
  // Disconnecting discards the stored response, so the status that was available above is gone.
  EXPECT_TRUE(client.mINETDisConnect());
  EXPECT_EQ(client.mHTTPInfoStatusCode(), none);
}

TEST_F(InetClientTest, WindowEventsRunWhileResponseIsAwaited) {
  // The 300 ms delay leaves time for several rounds of event handling before the answer comes.
  server.Serve("/slow", CannedReply{HttpReply(200, "late"), std::chrono::milliseconds(300)});
  int callsWhileWaiting = 0;
  platform.onDoEvents = [&] {
    // Calls count only once the server has the request, so event handling during connection setup
    // cannot satisfy the test. More than one is required, which a single call around the wait
    // would not reach.
    if (server.Hits("/slow") == 1) ++callsWhileWaiting;
  };
  clsInetClient client;
  ASSERT_TRUE(Get(client, "slow"));
  EXPECT_EQ(client.mHTTPGetRequest(), "late");
  EXPECT_GT(callsWhileWaiting, 1);
}

}  // namespace
}  // namespace tdw
