// The write-point sweep of a poll: a child process (tdw_poll_child) polls a copy of one data folder
// from a real loopback server and is killed at a write point, or meets a full disk from it on;
// then the next start and poll run in a fresh child. The scenario writes multi-block postings over
// notices, renames a site with a history and names two new sites with empty ones, follows an
// announced address and appends to every site. Used by the
// test (a sample of the points) and by bench/crash_sweep (all of them).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tdw::test {

class LoopbackHttpServer;

// Postings keyed by site row and subject, with how often each is stored.
using PostingCount = std::map<std::pair<int, std::string>, int>;

// What one point of the sweep left.
struct PointResult {
  bool interrupted = false;   // the child died (or met the full disk) before its poll ended
  int damagedStores = 0;      // stores the next start could not read whole
  int lostPostings = 0;       // announced to the user before the kill, not found after it
  int missingPostings = 0;    // after the next poll: postings of the clean run not stored
  int duplicatePostings = 0;  // after the next poll: stored more than once
  int strayFiles = 0;         // after the next start or poll: files of the folder no site owns
  int unreadMismatches = 0;   // after the next poll: postings not unread once, as all arrived
  std::vector<std::string> faults;  // what went wrong, for the test's messages
};

enum class SweepFault { kKill, kFullDisk };

class PollSweep {
 public:
  // `childPath`: the tdw_poll_child executable; the folders go below `root`.
  PollSweep(std::string childPath, std::string root, int sites);
  ~PollSweep();
  PollSweep(const PollSweep&) = delete;
  PollSweep& operator=(const PollSweep&) = delete;

  // The write points of the sweep poll when nothing stops it.
  int WritePoints() const { return writePoints_; }
  PointResult RunAt(int point, SweepFault fault);

 private:
  void ServeDocuments(int phase);
  std::vector<std::string> Child(const std::vector<std::string>& args) const;
  std::string Fresh(const std::string& name) const;

  std::string childPath_;
  std::string root_;
  int sites_;
  std::unique_ptr<LoopbackHttpServer> server_;
  std::string prepared_;   // the folder before the sweep poll
  PostingCount expected_;  // the postings after the sweep poll
  int writePoints_ = 0;
  int runs_ = 0;
};

}  // namespace tdw::test
