// An HTTP server inside the test process, on raw sockets and its own background threads. It binds
// a loopback address of its own choosing (a random 127.x.y.z, so tests in parallel processes never
// meet) on port 80 by default, where an address without a port is asked, or [::1] on a free port.
// Each endpoint
// sends exactly the bytes the test declared, and can wait, stall or break off on the way. It also
// serves as a proxy: a request line with an absolute address finds the endpoint declared for that
// address, else the one for its path. Given a certificate (UseTls), it serves HTTPS instead: the
// same endpoints behind a TLS handshake, on port 443 when so constructed. Every request is
// recorded. Public members may be called from any thread; the destructor ends all connections,
// stalled ones included.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/http_sign_in.h"
#include "support/test_certificates.h"

struct ssl_ctx_st;

namespace tdw::test {

// How a reply ends once its bytes (or the first `sendBytes` of them) are sent.
enum class ReplyEnd {
  kClose,  // orderly close: the client sees the end of the stream
  kReset,  // the connection is reset (RST)
  kStall,  // the connection stays open and silent until the server stops
};

struct CannedReply {
  std::string bytes;                          // status line, headers and body, exactly as sent
  std::chrono::milliseconds delay{0};         // wait after the request arrived, before any byte
  size_t sendBytes = std::string_view::npos;  // send only this many bytes of `bytes`
  ReplyEnd end = ReplyEnd::kClose;
};

// "HTTP/1.0 <status> <reason>", the given header lines (each without CR LF), a Content-Length
// that matches the body, and the body.
std::string HttpReply(int status, std::string_view body,
                      const std::vector<std::string>& headers = {});

struct RecordedRequest {
  std::string requestLine;  // e.g. "GET /x HTTP/1.0", without CR LF
  std::string target;       // the second word of the request line
  std::string headers;      // the header lines after the request line, CR LF kept, blank line cut
};

// Where a server listens: a random 127.x.y.z of its own, or the one IPv6 loopback address [::1]
// (shared by every test process, so give it port 0).
enum class LoopbackFamily { kIpv4, kIpv6 };

class LoopbackHttpServer {
 public:
  // Port 0 lets the system choose a free port (for a server that stands in as a proxy).
  explicit LoopbackHttpServer(uint16_t port = 80, LoopbackFamily family = LoopbackFamily::kIpv4);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Declares what a request for `target` (a path such as "/a.txt", or an absolute address) gets.
  // Undeclared targets get a 404 reply.
  void Serve(const std::string& target, CannedReply reply);
  void Serve(const std::string& target, std::string bytes) {
    Serve(target, CannedReply{std::move(bytes)});
  }
  // From now on the replies for `target` wait, after their delay, until Release(target) or the
  // server stops: a site that keeps its client waiting for as long as a test wants.
  void Hold(const std::string& target);
  void Release(const std::string& target);
  // From now on a request for `target` without the sign-in gets a 401 that asks for it; the
  // declared reply goes only to one that carries it.
  void RequireSignIn(const std::string& target, SignInRequirement requirement);
  // From now on every connection is TLS with this certificate and key; a client that refuses the
  // handshake sends no request.
  void UseTls(const TlsIdentity& identity);

  const std::string& host() const { return host_; }  // "127.x.y.z" or "[::1]"
  uint16_t port() const { return port_; }

  std::vector<RecordedRequest> Requests() const;
  // Requests answered by the endpoint declared for `target` (or, undeclared, that asked for it).
  int Hits(const std::string& target) const;
  // The most requests that were awaiting their replies at once so far.
  int MostConcurrent() const;
  // Ends the delay of every reply now and from now on: a reply with a long delay holds its client
  // for exactly as long as the test needs, however slow a loaded machine is.
  void EndDelays();

 private:
  struct Connection;

  void AcceptLoop();
  void HandleConnection(int fd);
  // False when the client went away or the server stopped first.
  bool Handshake(Connection& connection);
  std::string ReadRequestHead(Connection& connection);
  bool SendAll(Connection& connection, std::string_view bytes);
  void End(Connection& connection, ReplyEnd end);
  // Waits until `fd` is ready for `events`; false when the server stopped first.
  bool WaitForSocket(int fd, short events);
  // False when the server stopped before `timeout` passed; waits for the stop when timeout < 0.
  bool WaitUnlessStopped(std::chrono::milliseconds timeout);
  // A reply's delay, cut short by EndDelays; false when the server stopped first.
  bool WaitForDelay(std::chrono::milliseconds delay);
  // The reply for a target and the key its hits count under; called with mutex_ held.
  CannedReply FindEndpoint(const std::string& target, std::string& key) const;

  std::string host_;
  uint16_t port_ = 0;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};      // written once at stop; every wait also watches the read end
  int endDelayFds_[2] = {-1, -1};  // written once by EndDelays; every delay watches the read end
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;
  std::map<std::string, CannedReply> endpoints_;
  std::map<std::string, SignInRequirement> signIns_;  // by endpoint key
  std::map<std::string, int> hits_;
  std::set<std::string> held_;  // endpoint keys
  std::vector<RecordedRequest> requests_;
  int waiting_ = 0;  // requests received whose replies have not started
  int mostWaiting_ = 0;
  std::shared_ptr<ssl_ctx_st> tls_;  // null: plain HTTP
  std::vector<std::thread> connections_;
  std::thread acceptThread_;
};

// A random loopback address "127.x.y.z" with x in 1..254, so that it never is 127.0.0.1.
std::string RandomLoopbackHost();

}  // namespace tdw::test
