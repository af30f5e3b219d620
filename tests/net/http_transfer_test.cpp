// One request as the transport performs it, against a real HTTP server on its own loopback
// address (and the same cases over HTTPS), through a stand-in proxy that records the request line,
// and through a real tinyproxy: what goes on the wire, what comes back, and when a response counts
// as arrived.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/http_request.h"
#include "net_test.h"
#include "support/loopback_http_server.h"
#include "support/scoped_environment.h"
#include "support/tinyproxy_process.h"

namespace tdw {
namespace {

using test::CannedReply;
using test::HttpReply;
using test::LoopbackHttpServer;
using test::ReplyEnd;
using namespace std::string_literals;

// The path goes in as given, with or without a leading slash; making a proper request line of it
// is the transport's task. No port can be passed: plain requests go to port 80, secure ones to
// 443.
HttpRequest RequestTo(const std::string& host, const std::string& path, bool secure = false) {
  HttpRequest request;
  request.secure = secure;
  request.host = host;
  request.path = path;
  request.agent = "Tidewell Client 1.14";
  return request;
}

// Works on its own copy of the request, so it can wrap RequestTo directly.
HttpRequest ThroughProxy(HttpRequest request, const std::string& proxyHost, long proxyPort) {
  request.proxyHost = proxyHost;
  request.proxyPort = proxyPort;
  return request;
}

// GoogleTest builds a new fixture for each test, so the server's recorded requests and hit counts
// start from zero every time; the exact counts below depend on that.
class HttpTransferTest : public test::NetTest {
 protected:
  HttpResponse Get(const std::string& path) { return Perform(RequestTo(server.host(), path)); }

  // Built without an argument, it listens on port 80, where a request made by RequestTo arrives.
  LoopbackHttpServer server;
};

TEST_F(HttpTransferTest, SendsHttp10GetWithAgentAndNoCache) {
  // An empty path becomes "/", a path without a leading slash gets one, and one that has it gets
  // no second. A blank is escaped as %20, while the question mark of a query stays as it is.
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
    // The server records across the whole loop, so the count is taken anew for each path. Exactly
    // one more afterwards means the request was sent once, and that back() is the one just made.
    const size_t before = server.Requests().size();
    // Nothing is served under these paths: a response counts as arrived when it is complete,
    // whatever its status.
    EXPECT_TRUE(Get(c.path).Arrived());
    ASSERT_EQ(server.Requests().size(), before + 1);
    const test::RecordedRequest sent = server.Requests().back();
    EXPECT_EQ(sent.requestLine, c.requestLine);
    EXPECT_NE(sent.headers.find("User-Agent: Tidewell Client 1.14\r\n"), std::string::npos)
        << sent.headers;
    EXPECT_NE(sent.headers.find("Host: " + server.host() + "\r\n"), std::string::npos);
    EXPECT_NE(sent.headers.find("Pragma: no-cache\r\n"), std::string::npos);
    // libcurl adds an Accept header of its own unless told not to.
    EXPECT_EQ(sent.headers.find("Accept:"), std::string::npos);
  }
}

TEST_F(HttpTransferTest, ThroughProxyNamesTheFullAddress) {
  // Port 0 lets the system pick a free port, so the request has to carry the proxy's port.
  LoopbackHttpServer proxy(0);
  // Registered under the full address, since that is what a client names in the request line to a
  // proxy.
  proxy.Serve("http://origin.example/popup/info.txt", HttpReply(200, "via proxy"));
  const HttpResponse response =
      Perform(ThroughProxy(RequestTo("origin.example", "popup/info.txt"), proxy.host(),
                           *ProxyPortNumber(" " + std::to_string(proxy.port()) + " ")));
  EXPECT_EQ(response.body, "via proxy");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].requestLine, "GET http://origin.example/popup/info.txt HTTP/1.0");
}

TEST_F(HttpTransferTest, ProxyWithEmptyPortIsReachedOnPort80) {
  LoopbackHttpServer proxy;  // port 80
  proxy.Serve("http://origin.example/", HttpReply(200, "port 80 proxy"));
  // Empty port text is turned into 80 by ProxyPortNumber, so the answer comes from the proxy
  // above.
  const HttpResponse response =
      Perform(ThroughProxy(RequestTo("origin.example", ""), proxy.host(), *ProxyPortNumber("")));
  EXPECT_EQ(response.body, "port 80 proxy");
}

TEST(ProxyPortNumber, IsAPortNumberOrNothing) {
  struct Case {
    const char* text;
    // Only empty text falls back to 80. Blanks around the number are ignored, but a single stray
    // character spoils the whole text: "8080x" is no port rather than 8080. The valid range is 1
    // to 65535, both ends included.
    std::optional<long> port;
  } cases[] = {
      {"", 80},
      {" 8080 ", 8080},
      {"1", 1},
      {"65535", 65535},
      {"abc", std::nullopt},
      {"0", std::nullopt},
      {"65536", std::nullopt},
      {"8080x", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProxyPortNumber(c.text), c.port);
  }
}

TEST_F(HttpTransferTest, DocumentArrivesThroughRealProxy) {
  server.Serve("/popup.txt", HttpReply(200, "forwarded by tinyproxy"));
  test::TinyproxyProcess proxy;
  const HttpResponse response =
      Perform(ThroughProxy(RequestTo(server.host(), "popup.txt"), proxy.host(), proxy.port()));
  ASSERT_TRUE(response.Arrived());
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "forwarded by tinyproxy");
  // Shows that tinyproxy fetched the document from this server, and did so once.
  EXPECT_EQ(server.Hits("/popup.txt"), 1);
}

TEST_F(HttpTransferTest, IgnoresHttpProxyEnvironmentVariable) {
  LoopbackHttpServer trap(0);
  const std::string trapAddress = "http://" + trap.host() + ":" + std::to_string(trap.port());
  test::ScopedEnvironment environment;
  // libcurl takes a proxy from the environment when the transfer names none, so a direct request
  // has to rule that out explicitly. The trap records whatever reaches it, which reveals a detour
  // even if the document had come back right.
  environment.Set("http_proxy", trapAddress);
  environment.Set("HTTP_PROXY", trapAddress);
  server.Serve("/", HttpReply(200, "direct"));
  EXPECT_EQ(Get("").body, "direct");
  EXPECT_TRUE(trap.Requests().empty());
}

TEST_F(HttpTransferTest, AnOptionLibcurlRefusesFailsTheRequestInsteadOfBeingLeftOut) {
  // libcurl refuses a text option longer than 8 MB. Left unset, the proxy would be the one the
  // environment names.
  LoopbackHttpServer trap(0);
  test::ScopedEnvironment environment;
  environment.Set("http_proxy", "http://" + trap.host() + ":" + std::to_string(trap.port()));
  server.Serve("/doc", HttpReply(200, "never"));
  // Nine million characters are past libcurl's limit, so setting the proxy name fails. The request
  // has to end there, before anything is sent.
  const HttpResponse response =
      Perform(ThroughProxy(RequestTo(server.host(), "doc"), std::string(9'000'000, 'p'), 80));
  EXPECT_FALSE(response.Arrived());
  EXPECT_EQ(response.status, 0);
  // There are two wrong ways to go on without the option: through the proxy from the environment,
  // which the trap would record, or straight to the server, which the next line rules out.
  EXPECT_TRUE(trap.Requests().empty());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpTransferTest, HostThatWouldSendTheRequestElsewhereIsNeverAsked) {
  // A port or user part written into the host must not send the request elsewhere.
  for (const std::string& host : {""s, server.host() + ":8080", "user@" + server.host(), "a b"s}) {
    SCOPED_TRACE(host);
    const HttpResponse response = Perform(RequestTo(host, "x"));
    EXPECT_FALSE(response.Arrived());
    EXPECT_EQ(response.status, 0);
  }
  // The name with a user part would lead to this very server if it were accepted, so the empty
  // record shows that the host was refused before connecting.
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpTransferTest, NoServerAtAllIsAFailedRequest) {
  const HttpResponse response = Perform(RequestTo(test::RandomLoopbackHost(), "x"));
  EXPECT_FALSE(response.Arrived());
  // Status 0 stands for no response at all, which tells this failure from an answer such as 404.
  EXPECT_EQ(response.status, 0);
}

// The cases whose outcome must not depend on the scheme: body limits, cut-off responses, stalls
// and statuses, over plain HTTP on port 80 and over HTTPS on port 443.
class HttpTransferEitherSchemeTest : public test::NetTest,
                                     public ::testing::WithParamInterface<bool> {
 protected:
  // The base class is set up first, and the test CA is trusted before any request, because the
  // HTTPS runs must accept the server's certificate. The server is held by pointer since its kind
  // depends on the parameter.
  void SetUp() override {
    NetTest::SetUp();
    TrustTestCa();
    server = GetParam() ? HttpsServer() : std::make_unique<LoopbackHttpServer>();
  }
  HttpResponse Get(const std::string& path, size_t bodyLimit = kMaxBodyBytes) {
    HttpRequest request = RequestTo(server->host(), path, GetParam());
    request.bodyLimit = bodyLimit;
    return Perform(request);
  }
  // Serving /doc again replaces the earlier reply, which lets a loop try one reply after another
  // under the same path.
  HttpResponse Reply(const std::string& reply) {
    server->Serve("/doc", reply);
    return Get("doc");
  }

  std::unique_ptr<LoopbackHttpServer> server;
};

// Names the two runs Http and Https in the test output, where GoogleTest would otherwise number
// them.
INSTANTIATE_TEST_SUITE_P(Schemes, HttpTransferEitherSchemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

TEST_P(HttpTransferEitherSchemeTest, BodiesUpToTheLimitAreReadWholeAsTheirBytes) {
  // 32,703 bytes is the longest body the default limit lets through; the next test starts one byte
  // above. A reply without Content-Length ends when the connection closes, as HTTP/1.0 allows, so
  // there a close is no sign of a cut. Bytes of code page 932 come back unconverted.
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
      {"code page 932", HttpReply(200, "\x93\xfa\x96\x7b\x81\x60"), "\x93\xfa\x96\x7b\x81\x60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpResponse response = Reply(c.reply);
    EXPECT_TRUE(response.Arrived());
    EXPECT_FALSE(response.overflow);
    EXPECT_EQ(response.body, c.body);
  }
}

TEST_P(HttpTransferEitherSchemeTest, BodyOf32704BytesOrMoreIsOverflow) {
  for (const size_t size : {32704u, 32705u, 100000u}) {
    SCOPED_TRACE(size);
    const HttpResponse response = Reply(HttpReply(200, std::string(size, 'x')));
    EXPECT_TRUE(response.Arrived()) << "cut at the limit, not broken off";
    EXPECT_TRUE(response.overflow);
    // No exact size is expected. A piece that would cross the limit is dropped whole, so what is
    // kept depends on how the bytes were divided on the way.
    EXPECT_LE(response.body.size(), kMaxBodyBytes);
  }
}

TEST_P(HttpTransferEitherSchemeTest, BodyLimitIsTheCallersChoice) {
  // 40,004 bytes in all: too long for the default limit, but within the 65,536 asked for next.
  const std::string bytes = "\x93\xfa\x96\x7b" + std::string(40000, 'y');
  server->Serve("/feed", HttpReply(200, bytes));
  const HttpResponse whole = Get("feed", 65536);
  EXPECT_FALSE(whole.overflow);
  EXPECT_EQ(whole.body, bytes);

  const HttpResponse cut = Get("feed", 10);
  EXPECT_TRUE(cut.overflow);
  EXPECT_EQ(cut.body, "") << "the first piece already went past the limit";
}

TEST_P(HttpTransferEitherSchemeTest, CutOffResponseIsNeverTakenAsShortDocument) {
  const std::string whole = HttpReply(200, std::string(500, 'z'));
  struct Case {
    const char* name;
    // The number in the reply is how many bytes go out before the connection ends. With
    // whole.size() - 100 the headers and 400 of the 500 body bytes are sent. With 20 the status
    // line, 17 bytes with its line end, is through and the header after it breaks off at its third
    // byte.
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
    // The headers may have promised status 200 by then, so a caller has to ask Arrived() before
    // using status or body.
    EXPECT_FALSE(Get("cut").Arrived());
  }
}

TEST_P(HttpTransferEitherSchemeTest, ServerThatStallsFailsAfterTheStallTimeout) {
  const std::string reply = HttpReply(200, "never whole");
  struct Case {
    const char* name;
    // For the second case this is 17: the 15 characters of "HTTP/1.0 200 OK" and the CR LF.
    size_t sendBytes;
  } cases[] = {
      {"never answers", 0},
      {"stalls after the status line", reply.find("\r\n") + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The connection is neither closed nor reset, so the client's own timeout is what ends the
    // request.
    server->Serve("/stall", CannedReply{reply, {}, c.sendBytes, ReplyEnd::kStall});
    EXPECT_FALSE(Get("stall").Arrived());
  }
}

TEST_P(HttpTransferEitherSchemeTest, StatusAndLastModifiedOfFinalResponse) {
  const std::string scheme = GetParam() ? "https://" : "http://";
  // The redirect carries a date of its own, 1990, which must not show up as the date of the
  // document it leads to.
  server->Serve("/old", HttpReply(302, "",
                                  {"Location: " + scheme + server->host() + "/new",
                                   "Last-Modified: Mon, 01 Jan 1990 00:00:00 GMT"}));
  server->Serve("/new",
                HttpReply(200, "moved here", {"Last-Modified: Tue, 29 Jun 1999 12:34:56 GMT"}));
  server->Serve("/relative", HttpReply(301, "", {"Location: /new"}));
  server->Serve("/plain", HttpReply(200, "no date"));
  server->Serve("/missing", HttpReply(404, "gone"));
  struct Case {
    const char* path;
    long status;
    std::optional<std::string> lastModified;
    const char* finalPath;
  } cases[] = {
      {"old", 200, "Tue, 29 Jun 1999 12:34:56 GMT", "/new"},
      {"relative", 200, "Tue, 29 Jun 1999 12:34:56 GMT", "/new"},
      {"plain", 200, std::nullopt, "/plain"},
      {"missing", 404, std::nullopt, "/missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResponse response = Get(c.path);
    // True for the 404 as well; a caller has to look at the status separately.
    ASSERT_TRUE(response.Arrived());
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.Header("Last-Modified"), c.lastModified);
    EXPECT_EQ(response.url, scheme + server->host() + c.finalPath) << "the final request's address";
  }
  // One hit from /old and one from /relative, so both forms of Location led to the same document.
  EXPECT_EQ(server->Hits("/new"), 2);
}

TEST_F(HttpTransferTest, RedirectToHttpsIsFollowed) {
  // Through a proxy, the secure leg shows as the proxy's CONNECT request.
  LoopbackHttpServer proxy(0);
  proxy.Serve("http://origin.example/moved",
              HttpReply(301, "", {"Location: https://secure.example/info.txt"}));
  const HttpResponse response =
      Perform(ThroughProxy(RequestTo("origin.example", "moved"), proxy.host(), proxy.port()));
  EXPECT_FALSE(response.Arrived()) << "this proxy refuses the tunnel";
  std::vector<std::string> lines;
  for (const auto& request : proxy.Requests()) lines.push_back(request.requestLine);
  // The first line is the plain request that got the redirect, the second the attempt to follow
  // it. The check must stop the test, as lines[1] is read next.
  ASSERT_EQ(lines.size(), 2u);
  // Searching from position 0 tests for a prefix, and the blank after 443 makes sure the port
  // number ends there.
  EXPECT_EQ(lines[1].rfind("CONNECT secure.example:443 ", 0), 0u) << lines[1];
}

TEST_F(HttpTransferTest, RedirectsOnlyToPort80Or443WithoutCredentials) {
  LoopbackHttpServer other(0);  // on a port of its own: a redirect must never reach it
  other.Serve("/x", HttpReply(200, "elsewhere"));
  server.Serve("/arrived", HttpReply(200, "arrived"));
  const std::string otherPort = other.host() + ":" + std::to_string(other.port());
  struct Case {
    const char* name;
    std::string location;
    // Port 80 spelled out in the address is the same as leaving it away and is followed; the other
    // five are not.
    bool followed;
  } cases[] = {
      {"http naming port 80", "http://" + server.host() + ":80/arrived", true},
      {"another port", "http://" + otherPort + "/x", false},
      {"https on another port", "https://" + otherPort + "/x", false},
      {"user and password", "http://user:secret@" + server.host() + "/arrived", false},
      {"user alone", "http://user@" + server.host() + "/arrived", false},
      {"another scheme", "ftp://" + server.host() + "/arrived", false},
  };
  // Hits add up over the whole loop, so the expected number is carried along: 1 after the first
  // case and still 1 after the last. The cases with a user name point at /arrived on the same
  // server, and following them would raise it.
  int followed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve("/moved", HttpReply(302, "", {"Location: " + c.location}));
    const HttpResponse response = Get("moved");
    EXPECT_EQ(response.Arrived(), c.followed);
    // The flag tells a redirect that was turned down for where it leads from other failures, such
    // as a lost connection.
    EXPECT_EQ(response.redirectForbidden, !c.followed);
    if (c.followed) ++followed;
    EXPECT_EQ(server.Hits("/arrived"), followed);
  }
  EXPECT_TRUE(other.Requests().empty());
}

TEST_F(HttpTransferTest, RedirectLoopEndsAsFailedRequest) {
  server.Serve("/loop", HttpReply(302, "", {"Location: /loop"}));
  const HttpResponse response = Get("loop");
  EXPECT_FALSE(response.Arrived());
  // Too many redirects set this flag and not redirectForbidden, since the address itself would
  // have been allowed.
  EXPECT_TRUE(response.redirectRefused);
  EXPECT_FALSE(response.redirectForbidden);
  EXPECT_EQ(server.Hits("/loop"), 11);  // the first request and ten redirects
}

TEST_F(HttpTransferTest, HeadersOfTheResponseAndTheRequest) {
  EXPECT_EQ(HttpResponse{}.Header("Content-Type"), std::nullopt) << "no response, no headers";
  // The value of Server has two blanks before it and one after, to show the difference between
  // Header(), which trims, and headerBlock, which keeps the bytes as received.
  server.Serve("/h", HttpReply(200, "abc", {"Content-Type: text/plain", "Server:  loopback "}));
  const HttpResponse response = Get("h");
  ASSERT_TRUE(response.Arrived());
  EXPECT_EQ(response.Header("Content-Type"), "text/plain");
  EXPECT_EQ(response.Header("content-type"), "text/plain") << "names in any letter case";
  EXPECT_EQ(response.Header("Content-Length"), "3");
  EXPECT_EQ(response.Header("Server"), "loopback") << "trimmed";
  EXPECT_EQ(response.Header("Forwarded"), std::nullopt);
  // The block runs from the status line through the empty line that ends the headers.
  // Content-Length is added by HttpReply after the headers given: 3 for "abc".
  EXPECT_EQ(response.headerBlock,
            "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nServer:  loopback \r\n"
            "Content-Length: 3\r\n\r\n");
  // Only the beginning is compared, as further header lines follow the request line.
  EXPECT_EQ(response.requestHead.rfind("GET /h HTTP/1.0\r\n", 0), 0u) << response.requestHead;
}

}  // namespace
}  // namespace tdw
