// A server that is no TLS server at all: on port 443 of a loopback address of its own, it answers
// the first connection's first bytes (a client's TLS greeting) with the bytes given and closes it.
// For the handshakes that fail before any certificate is seen. Its thread ends with it.
#pragma once

#include <string>
#include <thread>

namespace tdw::test {

class GreetingAnswerer {
 public:
  explicit GreetingAnswerer(std::string reply);
  ~GreetingAnswerer();
  GreetingAnswerer(const GreetingAnswerer&) = delete;
  GreetingAnswerer& operator=(const GreetingAnswerer&) = delete;

  const std::string& host() const { return host_; }  // "127.x.y.z"

 private:
  std::string host_;
  int listener_ = -1;
  std::thread thread_;
};

}  // namespace tdw::test
