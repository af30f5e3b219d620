// HTTPS on loopback with certificates from the run's own test CA: verification always on, so a
// certificate that fails it means no request at all; directly and tunnelled through proxies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/http_request.h"
#include "net_test.h"
#include "support/greeting_answerer.h"
#include "support/loopback_http_server.h"
#include "support/tinyproxy_process.h"

namespace tdw {
namespace {

using test::CertificateValidity;
using test::HttpReply;
using test::LoopbackHttpServer;

class HttpsTest : public test::NetTest {
 protected:
  // GET https://host/doc, through proxyHost:proxyPort when proxyHost is not empty.
  static HttpResponse Get(const std::string& host, const std::string& proxyHost = "",
                          long proxyPort = 80) {
    HttpRequest request;
    request.secure = true;
    request.host = host;
    request.path = "doc";
    request.proxyHost = proxyHost;
    request.proxyPort = proxyPort;
    return Perform(request);
  }
};

TEST_F(HttpsTest, OnlyAVerifiedCertificateGetsTheRequest) {
  struct Case {
    const char* name;
    CertificateValidity validity;
    std::string certifiedHost;  // "" for the server's own address
    bool trustTestCa;
    bool sent;
  } cases[] = {
      {"valid, for this address", CertificateValidity::kCurrent, "", true, true},
      {"expired", CertificateValidity::kExpired, "", true, false},
      {"for another address", CertificateValidity::kCurrent, test::RandomLoopbackHost(), true,
       false},
      {"for a host name", CertificateValidity::kCurrent, "secure.example", true, false},
      {"from a CA the system does not know", CertificateValidity::kCurrent, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTransferSetting(&TransferSettings::caFile, c.trustTestCa ? ca.caFile() : "");
    LoopbackHttpServer server(443);
    server.UseTls(ca.Issue(c.certifiedHost.empty() ? server.host() : c.certifiedHost, c.validity));
    server.Serve("/doc", HttpReply(200, "secret"));
    const HttpResponse response = Get(server.host());
    ASSERT_EQ(response.Arrived(), c.sent);
    EXPECT_EQ(server.Requests().size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(response.body, "secret");
      EXPECT_EQ(server.Requests()[0].requestLine, "GET /doc HTTP/1.1");
    }
  }
}

TEST_F(HttpsTest, AnHttpsSiteIsNeverRedirectedToPlainHttp) {
  TrustTestCa();
  const std::unique_ptr<LoopbackHttpServer> site = HttpsServer();
  const std::unique_ptr<LoopbackHttpServer> secureElsewhere = HttpsServer();
  LoopbackHttpServer plain;  // port 80, the scheme's own: only the downgrade keeps it unasked
  plain.Serve("/doc", HttpReply(200, "unverified"));
  secureElsewhere->Serve("/doc", HttpReply(200, "verified"));
  site->Serve("/here", HttpReply(200, "verified here"));
  struct Case {
    const char* name;
    std::string location;
    const char* body;  // nullptr: not followed
  } cases[] = {
      {"to http", "http://" + plain.host() + "/doc", nullptr},
      {"to http in capitals", "HTTP://" + plain.host() + ":80/doc", nullptr},
      {"to https elsewhere", "https://" + secureElsewhere->host() + "/doc", "verified"},
      {"to a path of its own", "/here", "verified here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site->Serve("/doc", HttpReply(302, "", {"Location: " + c.location}));
    HttpRequest request;
    request.secure = true;
    request.host = site->host();
    request.path = "doc";
    const HttpResponse response = Perform(request);
    ASSERT_EQ(response.Arrived(), c.body != nullptr);
    EXPECT_EQ(response.redirectInsecure, c.body == nullptr);
    if (c.body != nullptr) {
      EXPECT_EQ(response.body, c.body);
    }
  }
  EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(HttpsTest, AHandshakeThatFailsIsNamedAsTheSecureConnectionsFailure) {
  TrustTestCa();
  const struct {
    const char* name;
    std::string reply;
  } cases[] = {
      // A TLS record: a fatal alert, handshake failure (no protocol or cipher both accept).
      {"a handshake refused", std::string("\x15\x03\x03\x00\x02\x02\x28", 7)},
      {"plain HTTP on the HTTPS port", "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::GreetingAnswerer server(c.reply);
    HttpRequest request;
    request.secure = true;
    request.host = server.host();
    request.path = "doc";
    const HttpResponse response = Perform(request);
    EXPECT_FALSE(response.Arrived());
    EXPECT_EQ(FailureOf(request, response), ResponseFailure::kTlsFailed) << response.code;
  }
}

TEST_F(HttpsTest, PlainHttpServerIsNoHttpsSite) {
  TrustTestCa();
  LoopbackHttpServer plain(443);  // speaks HTTP on the HTTPS port
  plain.Serve("/doc", HttpReply(200, "in the clear"));
  EXPECT_FALSE(Get(plain.host()).Arrived());
}

TEST_F(HttpsTest, ProxyIsAskedForATunnelToPort443) {
  LoopbackHttpServer proxy(0);  // refuses every tunnel (404)
  EXPECT_FALSE(Get("secure.example", proxy.host(), proxy.port()).Arrived());
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].requestLine.rfind("CONNECT secure.example:443 HTTP/1.", 0), 0u)
      << proxy.Requests()[0].requestLine;
}

TEST_F(HttpsTest, DocumentArrivesThroughRealProxyTunnel) {
  TrustTestCa();
  test::TinyproxyProcess proxy;
  const std::unique_ptr<LoopbackHttpServer> good = HttpsServer();
  const std::unique_ptr<LoopbackHttpServer> expired = HttpsServer(CertificateValidity::kExpired);
  good->Serve("/doc", HttpReply(200, "through the tunnel"));
  expired->Serve("/doc", HttpReply(200, "never"));

  const HttpResponse response = Get(good->host(), proxy.host(), proxy.port());
  ASSERT_TRUE(response.Arrived());
  EXPECT_EQ(response.body, "through the tunnel");
  ASSERT_EQ(good->Requests().size(), 1u);
  EXPECT_EQ(good->Requests()[0].requestLine, "GET /doc HTTP/1.1") << "the origin is asked itself";

  EXPECT_FALSE(Get(expired->host(), proxy.host(), proxy.port()).Arrived());
  EXPECT_TRUE(expired->Requests().empty());
}

}  // namespace
}  // namespace tdw
