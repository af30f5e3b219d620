// The test server itself: what a client on a raw socket receives from each kind of endpoint, and
// the real proxy in front of it.
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/tinyproxy_process.h"

namespace tdw::test {
namespace {

struct Received {
  std::string bytes;
  int error = 0;  // errno of the read that ended the stream; 0 for an orderly end
};

// Sends one request and reads until the stream ends or stays silent for half a second.
Received Exchange(const std::string& host, uint16_t port, const std::string& request) {
  Received received;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, host.c_str(), &address.sin_addr);
  // When the half second passes without data, recv fails with EAGAIN, which is how a stalled reply
  // shows up in `error`.
  const timeval wait{0, 500000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    received.error = errno;
    close(fd);
    return received;
  }
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  char buffer[4096];
  while (true) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n == 0) break;
    if (n < 0) {
      received.error = errno;
      break;
    }
    // Bytes that came before an error stay in the result, so a test can check both what arrived
    // and how it ended.
    received.bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return received;
}

// The blank line at the end matters: the server reads until it sees one and answers nothing
// before.
const std::string kGet = "GET /a HTTP/1.0\r\nHost: x\r\nUser-Agent: t\r\n\r\n";

TEST(LoopbackHttpServer, EndpointsSendTheirBytesAndEndAsDeclared) {
  const std::string reply = HttpReply(200, "hello");
  // Every endpoint serves `reply`, shaped by the other fields of its CannedReply. (A CannedReply
  // held in the table makes GCC 12 at -O3 warn falsely, -Wmaybe-uninitialized.)
  struct Case {
    const char* name;
    std::chrono::milliseconds delay;
    // The 17 in the table is the length of "HTTP/1.0 200 OK" plus CR LF, and size() - 5 cuts
    // exactly the body "hello".
    size_t sendBytes;
    ReplyEnd end;
    std::string bytes;
    int error;
  } cases[] = {
      {"whole reply, closed", {}, std::string::npos, ReplyEnd::kClose, reply, 0},
      {"cut after the status line", {}, 17, ReplyEnd::kClose, reply.substr(0, 17), 0},
      {"reset after the headers",
       {},
       reply.size() - 5,
       ReplyEnd::kReset,
       reply.substr(0, reply.size() - 5),
       ECONNRESET},
      {"accepts and stalls", {}, 0, ReplyEnd::kStall, "", EAGAIN},
      {"waits, then answers", std::chrono::milliseconds(100), std::string::npos, ReplyEnd::kClose,
       reply, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A server for each case, so that its destructor ends the stalled connection before the next
    // case begins.
    LoopbackHttpServer server;
    server.Serve("/a", CannedReply{reply, c.delay, c.sendBytes, c.end});
    const Received received = Exchange(server.host(), server.port(), kGet);
    EXPECT_EQ(received.bytes, c.bytes);
    EXPECT_EQ(received.error, c.error);
  }
}

TEST(LoopbackHttpServer, ARepliesDelayEndsWhenTheTestEndsTheDelays) {
  LoopbackHttpServer server;
  // A minute is far beyond the half second Exchange waits, so without EndDelays the result would
  // be empty.
  server.Serve("/a", CannedReply{HttpReply(200, "held"), std::chrono::minutes(1)});
  // Called before the request on purpose: it shows that delays which start later are ended too.
  server.EndDelays();
  EXPECT_EQ(Exchange(server.host(), server.port(), kGet).bytes, HttpReply(200, "held"));
}

TEST(LoopbackHttpServer, RecordsRequestsAndCountsHitsPerTarget) {
  LoopbackHttpServer server;
  EXPECT_EQ(server.port(), 80);
  // rfind with position 0 can match only at the start, which makes this a prefix check.
  EXPECT_NE(server.host().rfind("127.", 0), std::string::npos);
  server.Serve("/a", HttpReply(200, "x"));
  Exchange(server.host(), server.port(), kGet);
  Exchange(server.host(), server.port(), kGet);
  const Received missing = Exchange(server.host(), server.port(), "GET /b HTTP/1.0\r\n\r\n");

  // The status line without its CR LF has 22 characters.
  EXPECT_EQ(missing.bytes.substr(0, 22), "HTTP/1.0 404 Not Found");
  EXPECT_EQ(server.Hits("/a"), 2);
  // An undeclared target is counted under its own name, though it got a 404.
  EXPECT_EQ(server.Hits("/b"), 1);
  // Stops the test here if the count is wrong, so the lines below do not index a shorter vector.
  // The exchanges run one after another and are recorded before their replies, so the order is
  // fixed.
  ASSERT_EQ(server.Requests().size(), 3u);
  EXPECT_EQ(server.Requests()[0].requestLine, "GET /a HTTP/1.0");
  EXPECT_EQ(server.Requests()[0].target, "/a");
  EXPECT_EQ(server.Requests()[0].headers, "Host: x\r\nUser-Agent: t\r\n");
}

TEST(LoopbackHttpServer, StandsInAsProxyForAbsoluteAddresses) {
  LoopbackHttpServer proxy(0);
  EXPECT_NE(proxy.port(), 80);
  proxy.Serve("http://one.example/a", HttpReply(200, "one"));
  proxy.Serve("/a", HttpReply(200, "any"));
  const auto get = [&](const std::string& target) {
    return Exchange(proxy.host(), proxy.port(), "GET " + target + " HTTP/1.0\r\n\r\n").bytes;
  };
  EXPECT_EQ(get("http://one.example/a"), HttpReply(200, "one"));
  // No endpoint has this full address, so the one for its path answers.
  EXPECT_EQ(get("http://two.example/a"), HttpReply(200, "any"));
  EXPECT_EQ(proxy.Hits("http://one.example/a"), 1);
  // Only the request for two.example lands here; the other was counted under its full address.
  EXPECT_EQ(proxy.Hits("/a"), 1);
}

TEST(TinyproxyProcess, ForwardsToALoopbackOrigin) {
  LoopbackHttpServer origin;
  origin.Serve("/a", HttpReply(200, "through the proxy"));
  // Declared after the origin, so it is destroyed first, while the origin still listens.
  TinyproxyProcess proxy;
  const Received received =
      Exchange(proxy.host(), proxy.port(), "GET http://" + origin.host() + "/a HTTP/1.0\r\n\r\n");
  // Searched for rather than compared whole, since a proxy may change the header lines on the way.
  EXPECT_NE(received.bytes.find("\r\n\r\nthrough the proxy"), std::string::npos) << received.bytes;
  EXPECT_EQ(origin.Hits("/a"), 1);
}

}  // namespace
}  // namespace tdw::test
