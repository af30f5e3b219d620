/*
 * Answers HTTP or HTTPS requests on a loopback address with bytes declared in advance. The
 * constructor binds the socket and then starts the accept loop, which gives each connection a
 * thread of its own. That thread shakes hands if TLS is on, reads one request head, picks the
 * reply, waits out its delay and hold, sends it and ends the connection. The destructor wakes the
 * blocked waits with one byte in a pipe that nobody reads, so the pipe stays readable for later
 * waits too. Endpoints, counters and records are shared under mutex_, which is released before a
 * thread waits or uses its socket.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

namespace tdw::test {
namespace {

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 401: return "Unauthorized";
    case 407: return "Proxy Authentication Required";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    // Any other status still gets a word here, so that the status line keeps its three parts.
    default: return "Status";
  }
}

// The path of an absolute address ("http://host/p" → "/p"); the target itself otherwise.
std::string PathOf(const std::string& target) {
  const size_t scheme = target.find("://");
  if (scheme == std::string::npos) return target;
  const size_t slash = target.find('/', scheme + 3);
  return slash == std::string::npos ? "/" : target.substr(slash);
}

int SelectHttp11(SSL*, const unsigned char** selected, unsigned char* selectedLength,
                 const unsigned char* offered, unsigned int offeredLength, void*) {
  // The protocol list is in wire form: a length byte, 8, then the eight characters. It is static
  // because the selected pointer handed to OpenSSL may point into it after the callback has
  // returned.
  static const unsigned char kHttp11[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
  unsigned char* chosen = nullptr;
  // The result decides, not the pointer: without a common protocol this function still sets
  // `chosen` to a fallback.
  if (SSL_select_next_proto(&chosen, selectedLength, kHttp11, sizeof kHttp11, offered,
                            offeredLength) != OPENSSL_NPN_NEGOTIATED) {
    return SSL_TLSEXT_ERR_ALERT_FATAL;
  }
  *selected = chosen;
  return SSL_TLSEXT_ERR_OK;
}

}  // namespace

std::string HttpReply(int status, std::string_view body, const std::vector<std::string>& headers) {
  std::string reply = "HTTP/1.0 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
  for (const std::string& line : headers) reply += line + "\r\n";
  // The blank line follows the length, so HttpReply(404, "") ends in "Content-Length: 0", CR LF
  // and an empty line.
  reply += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  reply += body;
  return reply;
}

std::string RandomLoopbackHost() {
  // The generator changes with each draw and is shared by all threads, so draws go one at a time.
  static std::mutex mutex;
  static std::mt19937 random{std::random_device{}()};
  std::lock_guard lock(mutex);
  // These ranges give 254 * 256 * 254, about 16.5 million addresses. Two servers can still draw
  // the same one, which the constructor answers with a new draw.
  std::uniform_int_distribution<int> x(1, 254), y(0, 255), z(1, 254);
  return "127." + std::to_string(x(random)) + "." + std::to_string(y(random)) + "." +
         std::to_string(z(random));
}

LoopbackHttpServer::LoopbackHttpServer(uint16_t port, LoopbackFamily family) {
  // OpenSSL writes to the socket with write(): a client that went away must not end the test
  // process with SIGPIPE.
  static std::once_flag ignorePipe;
  std::call_once(ignorePipe, [] { signal(SIGPIPE, SIG_IGN); });
  if (pipe2(wakeFds_, O_CLOEXEC) != 0 || pipe2(endDelayFds_, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe2 failed");
  }
  const bool ipv6 = family == LoopbackFamily::kIpv6;
  // IPv4 draws a new address up to 100 times; IPv6 has just one address, so a second try would
  // meet the same conflict.
  for (int attempt = 0; attempt < (ipv6 ? 1 : 100) && listenFd_ < 0; ++attempt) {
    const std::string host = ipv6 ? "::1" : RandomLoopbackHost();
    const int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address{};
    socklen_t length = 0;
    if (ipv6) {
      auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
      in6.sin6_family = AF_INET6;
      in6.sin6_port = htons(port);
      in6.sin6_addr = in6addr_loopback;
      length = sizeof in6;
    } else {
      auto& in4 = reinterpret_cast<sockaddr_in&>(address);
      in4.sin_family = AF_INET;
      in4.sin_port = htons(port);
      inet_pton(AF_INET, host.c_str(), &in4.sin_addr);
      length = sizeof in4;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 64) != 0) {
      // Saved first, because close() may overwrite errno.
      const int err = errno;
      close(fd);
      // Only a taken address is worth another draw. Other failures, such as a port the process may
      // not bind, would come back for each address.
      if (err == EADDRINUSE && !ipv6) continue;
      throw std::runtime_error("cannot serve on " + host + " port " + std::to_string(port) + ": " +
                               std::strerror(err));
    }
    // With port 0 the system has chosen the port at bind; this reads it back for port().
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    host_ = ipv6 ? "[::1]" : host;
    port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                       : reinterpret_cast<sockaddr_in&>(address).sin_port);
    listenFd_ = fd;
  }
  if (listenFd_ < 0) throw std::runtime_error("no free loopback address for the test server");
  // Started last: the loop reads listenFd_ and wakeFds_ without a lock, so they must be final by
  // now.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Set before the byte is written, so that a thread woken by the pipe already sees the flag.
  stopping_ = true;
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = write(wakeFds_[1], &wake, 1);
  acceptThread_.join();
  // No new connection thread starts once the accept loop has ended.
  for (std::thread& connection : connections_) connection.join();
  // The descriptors are closed only after all threads are joined, since those threads poll them
  // until they end.
  close(listenFd_);
  close(wakeFds_[0]);
  close(wakeFds_[1]);
  close(endDelayFds_[0]);
  close(endDelayFds_[1]);
}

void LoopbackHttpServer::EndDelays() {
  const char end = 1;
  // The byte is never read, so delays that begin later end at once as well. Held replies go on
  // waiting, because they watch only wakeFds_.
  [[maybe_unused]] const ssize_t written = write(endDelayFds_[1], &end, 1);
}

void LoopbackHttpServer::Serve(const std::string& target, CannedReply reply) {
  std::lock_guard lock(mutex_);
  // A second declaration replaces the first; a request already being answered keeps the copy it
  // took.
  endpoints_[target] = std::move(reply);
}

void LoopbackHttpServer::RequireSignIn(const std::string& target, SignInRequirement requirement) {
  std::lock_guard lock(mutex_);
  signIns_[target] = std::move(requirement);
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::Hold(const std::string& target) {
  std::lock_guard lock(mutex_);
  // Compared with the endpoint key, so holding "/a" also holds absolute addresses that "/a"
  // answers. A refused sign-in has a different key and is not held.
  held_.insert(target);
}

void LoopbackHttpServer::Release(const std::string& target) {
  std::lock_guard lock(mutex_);
  held_.erase(target);
}

int LoopbackHttpServer::Hits(const std::string& target) const {
  std::lock_guard lock(mutex_);
  // Requests refused for want of a sign-in are counted apart, under the key with " (refused)"
  // added.
  const auto found = hits_.find(target);
  return found == hits_.end() ? 0 : found->second;
}

int LoopbackHttpServer::MostConcurrent() const {
  std::lock_guard lock(mutex_);
  return mostWaiting_;
}

void LoopbackHttpServer::AcceptLoop() {
  while (true) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (stopping_) return;
    // After an interrupted poll revents still holds its initial 0, so the loop simply polls again.
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    // Finished threads stay in the vector until the destructor joins them.
    connections_.emplace_back([this, fd] { HandleConnection(fd); });
  }
}

bool LoopbackHttpServer::WaitUnlessStopped(std::chrono::milliseconds timeout) {
  pollfd wake{wakeFds_[0], POLLIN, 0};
  const int waitMs = timeout.count() < 0 ? -1 : static_cast<int>(timeout.count());
  while (poll(&wake, 1, waitMs) < 0 && errno == EINTR) {
  }
  return !stopping_;
}

bool LoopbackHttpServer::WaitForDelay(std::chrono::milliseconds delay) {
  pollfd fds[2] = {{wakeFds_[0], POLLIN, 0}, {endDelayFds_[0], POLLIN, 0}};
  while (poll(fds, 2, static_cast<int>(delay.count())) < 0 && errno == EINTR) {
  }
  // EndDelays also wakes the poll but leaves stopping_ false, so the result is true and the reply
  // goes out early.
  return !stopping_;
}

bool LoopbackHttpServer::WaitForSocket(int fd, short events) {
  // poll reports errors and hang-ups unasked, so true may also mean a broken connection; the
  // caller's next read or write finds that out.
  pollfd fds[2] = {{fd, events, 0}, {wakeFds_[0], POLLIN, 0}};
  while (poll(fds, 2, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return !stopping_;
}

// One accepted connection; `ssl` is set when the server speaks TLS.
struct LoopbackHttpServer::Connection {
  int fd = -1;
  SSL* ssl = nullptr;

  ~Connection() {
    // SSL_free accepts null, as on plain connections. It leaves a descriptor set by SSL_set_fd
    // open, so the close below is the only one.
    SSL_free(ssl);
    close(fd);
  }
  // After a TLS call failed with `result`: the socket event to wait for, or 0 when it is over.
  short Awaited(int result) const {
    // TLS may have to read in order to write, or the reverse, so OpenSSL names the event rather
    // than the caller.
    switch (SSL_get_error(ssl, result)) {
      case SSL_ERROR_WANT_READ: return POLLIN;
      case SSL_ERROR_WANT_WRITE: return POLLOUT;
      default: return 0;
    }
  }
};

bool LoopbackHttpServer::Handshake(Connection& connection) {
  std::shared_ptr<SSL_CTX> tls;
  {
    std::lock_guard lock(mutex_);
    // The copy keeps the context alive even if UseTls replaces tls_ meanwhile.
    tls = tls_;
  }
  if (!tls) return true;
  // On a blocking socket SSL_accept could sit in a read that the wake pipe cannot interrupt. Plain
  // connections get the same effect per call from MSG_DONTWAIT.
  fcntl(connection.fd, F_SETFL, fcntl(connection.fd, F_GETFL) | O_NONBLOCK);
  connection.ssl = SSL_new(tls.get());
  SSL_set_fd(connection.ssl, connection.fd);
  while (true) {
    const int result = SSL_accept(connection.ssl);
    if (result == 1) return true;
    const short awaited = connection.Awaited(result);
    if (awaited == 0 || !WaitForSocket(connection.fd, awaited)) return false;
  }
}

bool LoopbackHttpServer::SendAll(Connection& connection, std::string_view bytes) {
  while (!bytes.empty()) {
    // A client that stops reading must not keep the server from stopping.
    if (!WaitForSocket(connection.fd, POLLOUT)) return false;
    if (connection.ssl != nullptr) {
      // OpenSSL wants an unfinished write repeated with the same buffer and length; `bytes`
      // shrinks only after success, so it is.
      const int sent = SSL_write(connection.ssl, bytes.data(), static_cast<int>(bytes.size()));
      if (sent > 0) {
        bytes.remove_prefix(static_cast<size_t>(sent));
      } else if (connection.Awaited(sent) == 0) {
        return false;
      }
      continue;
    }
    const ssize_t sent =
        send(connection.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (sent <= 0) return false;  // the client went away; nothing left to tell it
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

std::string LoopbackHttpServer::ReadRequestHead(Connection& connection) {
  std::string head;
  char buffer[4096];
  short awaited = POLLIN;
  // The whole head is searched after each read, so an end mark split between two reads is still
  // found.
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (!WaitForSocket(connection.fd, awaited)) return "";
    if (connection.ssl != nullptr) {
      const int received = SSL_read(connection.ssl, buffer, sizeof buffer);
      if (received > 0) {
        head.append(buffer, static_cast<size_t>(received));
        awaited = POLLIN;
      } else if ((awaited = connection.Awaited(received)) == 0) {
        return "";
      }
      continue;
    }
    const ssize_t received = recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (received < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (received <= 0) return "";
    head.append(buffer, static_cast<size_t>(received));
  }
  // The first CR LF of the end mark is kept: in "GET / HTTP/1.0" plus the mark at 14, 16
  // characters remain. HandleConnection relies on finding a CR LF even without header lines.
  return head.substr(0, head.find("\r\n\r\n") + 2);
}

void LoopbackHttpServer::End(Connection& connection, ReplyEnd end) {
  switch (end) {
    case ReplyEnd::kClose:
      // TLS says its end first, or the client could not tell a whole reply from a cut one.
      if (connection.ssl != nullptr) SSL_shutdown(connection.ssl);
      shutdown(connection.fd, SHUT_WR);
      break;
    case ReplyEnd::kReset: {
      // Lingering for 0 seconds makes the close in ~Connection send RST instead of an orderly end.
      const linger abort{1, 0};
      setsockopt(connection.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
      break;
    }
    case ReplyEnd::kStall: WaitUnlessStopped(std::chrono::milliseconds(-1)); break;
  }
}

void LoopbackHttpServer::UseTls(const TlsIdentity& identity) {
  std::shared_ptr<SSL_CTX> tls(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
  const auto read = [](const std::string& pem) {
    return std::unique_ptr<BIO, decltype(&BIO_free)>(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  };
  const std::unique_ptr<X509, decltype(&X509_free)> certificate(
      PEM_read_bio_X509(read(identity.certificatePem).get(), nullptr, nullptr, nullptr),
      &X509_free);
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(read(identity.keyPem).get(), nullptr, nullptr, nullptr),
      &EVP_PKEY_free);
  // The certificate goes in first, so that setting the key fails if the two do not match. The
  // context takes its own references; the local pointers release theirs.
  if (!tls || !certificate || !key || SSL_CTX_use_certificate(tls.get(), certificate.get()) != 1 ||
      SSL_CTX_use_PrivateKey(tls.get(), key.get()) != 1) {
    throw std::runtime_error("the test server cannot use the TLS identity");
  }
  // As most HTTPS servers of today do: a client that offers application protocols must offer
  // HTTP/1.1 among them, or the handshake fails with no_application_protocol.
  SSL_CTX_set_alpn_select_cb(tls.get(), SelectHttp11, nullptr);
  std::lock_guard lock(mutex_);
  tls_ = std::move(tls);
}

CannedReply LoopbackHttpServer::FindEndpoint(const std::string& target, std::string& key) const {
  // The exact address wins over its path. The key becomes the declared name, so requests for
  // different hosts served by "/a" share one count.
  for (const std::string& candidate : {target, PathOf(target)}) {
    const auto found = endpoints_.find(candidate);
    if (found != endpoints_.end()) {
      key = candidate;
      return found->second;
    }
  }
  key = target;
  return CannedReply{HttpReply(404, "")};
}

void LoopbackHttpServer::HandleConnection(int fd) {
  Connection connection;
  connection.fd = fd;
  if (!Handshake(connection)) return;
  const std::string head = ReadRequestHead(connection);
  if (head.empty()) return;
  RecordedRequest request;
  const size_t lineEnd = head.find("\r\n");
  request.requestLine = head.substr(0, lineEnd);
  request.headers = head.substr(lineEnd + 2);
  const size_t first = request.requestLine.find(' ');
  // For "GET /a HTTP/1.0" the spaces are at 3 and 6, so the target is the 2 characters from 4.
  // Without a second space the rest of the line is taken.
  const size_t second = request.requestLine.find(' ', first + 1);
  if (first != std::string::npos)
    request.target = request.requestLine.substr(first + 1, second - first - 1);

  CannedReply reply;
  std::string key;
  {
    std::lock_guard lock(mutex_);
    reply = FindEndpoint(request.target, key);
    const auto signIn = signIns_.find(key);
    if (signIn != signIns_.end() &&
        !CarriesSignIn(signIn->second, PathOf(request.target), request.headers)) {
      reply = CannedReply{HttpReply(401, "", {SignInChallenge(signIn->second)})};
      key += " (refused)";
    }
    ++hits_[key];
    requests_.push_back(request);
    // Counted together with the hit and the record, before any wait, so a test can see a request
    // that is still held.
    mostWaiting_ = std::max(mostWaiting_, ++waiting_);
  }
  bool waited = reply.delay.count() <= 0 || WaitForDelay(reply.delay);
  // Takes the lock only for the look itself, so Release can get in between; a release is noticed
  // within about 10 ms.
  const auto held = [&] {
    std::lock_guard lock(mutex_);
    return held_.count(key) > 0;
  };
  while (waited && held()) waited = WaitUnlessStopped(std::chrono::milliseconds(10));
  {
    // Counted off before the reply leaves: the client cannot have the next request out before.
    std::lock_guard lock(mutex_);
    --waiting_;
  }
  if (!waited) return;
  // The default sendBytes, npos, sends everything; 0 sends nothing and goes straight to the
  // ending.
  if (!SendAll(connection, std::string_view(reply.bytes).substr(0, reply.sendBytes))) return;
  End(connection, reply.end);
}

}  // namespace tdw::test
