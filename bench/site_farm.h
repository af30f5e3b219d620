// A farm of popup information sites for benchmarks: N loopback addresses (127.x.y.z, port 80),
// all served by one single-threaded epoll loop in a child process, each request answered after a
// set latency with the document of the site at that address. "/tagged.txt" is a 200 with an ETag,
// or a 304 when the request sends that ETag back; any other path is a 200 without validators.
// Started by the constructor, stopped by the destructor.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tdw::bench {

class SiteFarm {
 public:
  // Site k (0 … sites - 1, at hosts()[k]) serves document(k), which the farm's process makes once.
  SiteFarm(int sites, std::chrono::milliseconds latency,
           const std::function<std::string(int site)>& document);
  ~SiteFarm();
  SiteFarm(const SiteFarm&) = delete;
  SiteFarm& operator=(const SiteFarm&) = delete;

  const std::vector<std::string>& hosts() const { return hosts_; }

 private:
  std::vector<std::string> hosts_;
  pid_t pid_ = -1;
};

// Raises this process's open-file limit to its hard limit (a farm of 1,000 sites needs more than
// the usual 1,024).
void RaiseOpenFileLimit();

}  // namespace tdw::bench
