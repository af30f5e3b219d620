/*
 * Accepts one connection on a helper thread, waits for its first bytes and sends back the fixed
 * reply whatever they were.
 */
#include "support/greeting_answerer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "support/loopback_http_server.h"

namespace tdw::test {

GreetingAnswerer::GreetingAnswerer(std::string reply) : host_(RandomLoopbackHost()) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(443);
  ::inet_pton(AF_INET, host_.c_str(), &address.sin_addr);
  EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(::listen(listener_, 1), 0);
  // Started after listen, so a client can connect as soon as the constructor returns, even if the
  // thread has not reached accept yet.
  thread_ = std::thread([this, reply = std::move(reply)] {
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    char greeting[4096];
    // A client that closes without sending anything gets no reply.
    if (::recv(connection, greeting, sizeof greeting, 0) > 0) {
      ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    ::close(connection);
  });
}

GreetingAnswerer::~GreetingAnswerer() {
  ::shutdown(listener_, SHUT_RDWR);  // ends an accept still waiting
  // The listener is closed after the join, so the thread can't be left using a descriptor number
  // that has been given out again.
  thread_.join();
  ::close(listener_);
}

}  // namespace tdw::test
