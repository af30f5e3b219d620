#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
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

}  // namespace

std::string HttpReply(int status, std::string_view body, const std::vector<std::string>& headers) {
  std::string reply = "HTTP/1.0 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
  for (const std::string& line : headers) reply += line + "\r\n";
  reply += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  reply += body;
  return reply;
}

std::string RandomLoopbackHost() {
  static std::mutex mutex;
  static std::mt19937 random{std::random_device{}()};
  std::lock_guard lock(mutex);
  std::uniform_int_distribution<int> x(1, 254), y(0, 255), z(1, 254);
  return "127." + std::to_string(x(random)) + "." + std::to_string(y(random)) + "." +
         std::to_string(z(random));
}

LoopbackHttpServer::LoopbackHttpServer(uint16_t port) {
  if (pipe2(wakeFds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  for (int attempt = 0; attempt < 100 && listenFd_ < 0; ++attempt) {
    const std::string host = RandomLoopbackHost();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 64) != 0) {
      const int err = errno;
      close(fd);
      if (err == EADDRINUSE) continue;
      throw std::runtime_error("cannot serve on " + host + ":" + std::to_string(port) + ": " +
                               std::strerror(err));
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    host_ = host;
    port_ = ntohs(address.sin_port);
    listenFd_ = fd;
  }
  if (listenFd_ < 0) throw std::runtime_error("no free loopback address for the test server");
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stopping_ = true;
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = write(wakeFds_[1], &wake, 1);
  acceptThread_.join();
  // No new connection thread starts once the accept loop has ended.
  for (std::thread& connection : connections_) connection.join();
  close(listenFd_);
  close(wakeFds_[0]);
  close(wakeFds_[1]);
}

void LoopbackHttpServer::Serve(const std::string& target, CannedReply reply) {
  std::lock_guard lock(mutex_);
  endpoints_[target] = std::move(reply);
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int LoopbackHttpServer::Hits(const std::string& target) const {
  std::lock_guard lock(mutex_);
  const auto found = hits_.find(target);
  return found == hits_.end() ? 0 : found->second;
}

void LoopbackHttpServer::AcceptLoop() {
  while (true) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (stopping_) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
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

bool LoopbackHttpServer::SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A client that stops reading must not keep the server from stopping.
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFds_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return false;
    if (stopping_) return false;
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (sent <= 0) return false;  // the client went away; nothing left to tell it
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

std::string LoopbackHttpServer::ReadRequestHead(int fd) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return "";
    if (stopping_) return "";
    const ssize_t received = recv(fd, buffer, sizeof buffer, 0);
    if (received <= 0) return "";
    head.append(buffer, static_cast<size_t>(received));
  }
  return head.substr(0, head.find("\r\n\r\n") + 2);
}

CannedReply LoopbackHttpServer::FindEndpoint(const std::string& target, std::string& key) const {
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
  const std::string head = ReadRequestHead(fd);
  if (head.empty()) {
    close(fd);
    return;
  }
  RecordedRequest request;
  const size_t lineEnd = head.find("\r\n");
  request.requestLine = head.substr(0, lineEnd);
  request.headers = head.substr(lineEnd + 2);
  const size_t first = request.requestLine.find(' ');
  const size_t second = request.requestLine.find(' ', first + 1);
  if (first != std::string::npos)
    request.target = request.requestLine.substr(first + 1, second - first - 1);

  CannedReply reply;
  {
    std::lock_guard lock(mutex_);
    std::string key;
    reply = FindEndpoint(request.target, key);
    ++hits_[key];
    requests_.push_back(request);
  }
  if (reply.delay.count() > 0 && !WaitUnlessStopped(reply.delay)) {
    close(fd);
    return;
  }
  if (!SendAll(fd, std::string_view(reply.bytes).substr(0, reply.sendBytes))) {
    close(fd);
    return;
  }
  switch (reply.end) {
    case ReplyEnd::kClose: shutdown(fd, SHUT_WR); break;
    case ReplyEnd::kReset: {
      const linger abort{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
      break;
    }
    case ReplyEnd::kStall: WaitUnlessStopped(std::chrono::milliseconds(-1)); break;
  }
  close(fd);
}

}  // namespace tdw::test
