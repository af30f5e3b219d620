/*
 * Serves many small HTTP sites from one forked child, so the sites' work stays out of the caller's
 * process. The constructor binds the listeners, forks, and keeps only the host names and the
 * child's pid; the child inherits the sockets and stays in its loop until the destructor kills it.
 * There a connection passes from accept to a growing request head, then to a queue ordered by due
 * time, and is closed after one reply. The maps keyed by descriptor carry its state between these
 * steps.
 */
#include "site_farm.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <stdexcept>

namespace tdw::bench {
namespace {

using Clock = std::chrono::steady_clock;

// `extra` is either empty or whole header lines, each with its own CRLF, because it is pasted
// straight before Content-Length.
std::string Reply(int status, const std::string& body, const std::string& extra) {
  return "HTTP/1.0 " + std::to_string(status) + (status == 200 ? " OK" : " Not Modified") + "\r\n" +
         extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Binds port 80 on `count` distinct random loopback addresses.
std::vector<int> Listen(int count, std::vector<std::string>& hosts) {
  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> x(1, 254), y(0, 255), z(1, 254);
  std::set<std::string> taken;
  std::vector<int> fds;
  while (static_cast<int>(fds.size()) < count) {
    const std::string host = "127." + std::to_string(x(random)) + "." + std::to_string(y(random)) +
                             "." + std::to_string(z(random));
    if (!taken.insert(host).second) continue;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(80);
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    // A refused address stays in `taken`, so it is not tried again.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 128) != 0) {
      close(fd);
      continue;
    }
    // Both lists grow together, so the listener at index k belongs to hosts[k].
    fds.push_back(fd);
    hosts.push_back(host);
  }
  return fds;
}

// What one site answers.
struct SiteReplies {
  std::string plain;
  std::string tagged;
};

// The child's loop: accept, read the request head, answer after the latency, close.
[[noreturn]] void Serve(const std::vector<int>& listeners, std::chrono::milliseconds latency,
                        const std::function<std::string(int site)>& document) {
  std::vector<SiteReplies> sites;
  sites.reserve(listeners.size());
  for (size_t k = 0; k < listeners.size(); ++k) {
    const std::string body = document(static_cast<int>(k));
    sites.push_back({Reply(200, body, ""), Reply(200, body, "ETag: \"v1\"\r\n")});
  }
  const std::string unchanged = Reply(304, "", "ETag: \"v1\"\r\n");
  const int epoll = epoll_create1(EPOLL_CLOEXEC);
  std::map<int, size_t> listening;  // listener → its site
  for (size_t k = 0; k < listeners.size(); ++k) {
    listening.emplace(listeners[k], k);
    epoll_event event{EPOLLIN, {.fd = listeners[k]}};
    epoll_ctl(epoll, EPOLL_CTL_ADD, listeners[k], &event);
  }
  std::map<int, size_t> siteOf;  // connection → its site
  std::map<int, std::string> heads;
  using Due = std::pair<Clock::time_point, int>;
  std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
  // Points into `sites` or at `unchanged`, neither of which changes once the loop runs.
  std::map<int, const std::string*> replies;
  epoll_event events[256];
  while (true) {
    int waitMs = -1;
    if (!due.empty()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(due.top().first - Clock::now());
      // The cast drops fractions, so one is added: 0.4 ms left waits 1 ms instead of spinning at
      // 0, and an overdue -5 is raised to 0. With nothing queued, -1 sleeps until a socket is
      // ready.
      waitMs = static_cast<int>(std::max<int64_t>(0, left.count() + 1));
    }
    const int ready = epoll_wait(epoll, events, 256, waitMs);
    for (int i = 0; i < ready; ++i) {
      const int fd = events[i].data.fd;
      if (const auto listener = listening.find(fd); listener != listening.end()) {
        // Takes every waiting client; the non-blocking listener ends the loop by failing once none
        // is left.
        for (int client;
             (client = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
          epoll_event event{EPOLLIN, {.fd = client}};
          epoll_ctl(epoll, EPOLL_CTL_ADD, client, &event);
          heads[client].clear();
          siteOf[client] = listener->second;
        }
        continue;
      }
      char buffer[4096];
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        epoll_ctl(epoll, EPOLL_CTL_DEL, fd, nullptr);
        heads.erase(fd);
        siteOf.erase(fd);
        close(fd);
        continue;
      }
      std::string& head = heads[fd];
      head.append(buffer, static_cast<size_t>(got));
      // A head may arrive in pieces, so it is kept until its blank line.
      if (head.find("\r\n\r\n") == std::string::npos) continue;
      // Unwatched from here on, the descriptor cannot be closed by the branch above while it is
      // queued.
      epoll_ctl(epoll, EPOLL_CTL_DEL, fd, nullptr);
      const bool wantsTagged = head.find(" /tagged.txt ") != std::string::npos;
      const bool sentTag = head.find("If-None-Match: \"v1\"") != std::string::npos;
      const SiteReplies& site = sites[siteOf[fd]];
      replies[fd] = !wantsTagged ? &site.plain : sentTag ? &unchanged : &site.tagged;
      due.emplace(Clock::now() + latency, fd);
    }
    while (!due.empty() && due.top().first <= Clock::now()) {
      const int fd = due.top().second;
      due.pop();
      // Blocking mode lets send wait for buffer space instead of cutting a long reply short.
      const int blocking = fcntl(fd, F_GETFL) & ~O_NONBLOCK;
      fcntl(fd, F_SETFL, blocking);
      const std::string& reply = *replies[fd];
      [[maybe_unused]] const ssize_t sent = send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      shutdown(fd, SHUT_WR);
      close(fd);
      replies.erase(fd);
      heads.erase(fd);
      siteOf.erase(fd);
    }
  }
}

}  // namespace

void RaiseOpenFileLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

SiteFarm::SiteFarm(int sites, std::chrono::milliseconds latency,
                   const std::function<std::string(int site)>& document) {
  RaiseOpenFileLimit();
  // Listening before the fork lets clients connect as soon as the constructor returns; the kernel
  // queues them until the child accepts.
  const std::vector<int> listeners = Listen(sites, hosts_);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) Serve(listeners, latency, document);
  // Copies left open here would keep the ports bound after the child's death.
  for (const int fd : listeners) close(fd);
}

SiteFarm::~SiteFarm() {
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace tdw::bench
