// The full write-point sweep of a poll (tests/client/poll_sweep.h): the poll is killed at each of
// its write points in turn, then meets a full disk from each of them on, and after each the next
// start and poll run. Prints the figures as a Markdown table; exits 1 when any store was damaged
// or any posting lost, missing, stored twice, or not unread once as it arrived.
//
//   build/bench/tdw_crash_sweep [--sites 4]
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "poll_sweep.h"

namespace {

struct Totals {
  int runs = 0;
  int interrupted = 0;
  int damaged = 0;
  int lost = 0;
  int missing = 0;
  int duplicates = 0;
  int strays = 0;
  int unread = 0;
};

Totals Sweep(tdw::test::PollSweep& sweep, tdw::test::SweepFault fault) {
  Totals totals;
  for (int point = 1; point <= sweep.WritePoints(); ++point) {
    const tdw::test::PointResult result = sweep.RunAt(point, fault);
    ++totals.runs;
    totals.interrupted += result.interrupted ? 1 : 0;
    totals.damaged += result.damagedStores;
    totals.lost += result.lostPostings;
    totals.missing += result.missingPostings;
    totals.duplicates += result.duplicatePostings;
    totals.strays += result.strayFiles;
    totals.unread += result.unreadMismatches;
    for (const std::string& fault : result.faults) {
      fprintf(stderr, "write point %d: %s\n", point, fault.c_str());
    }
  }
  return totals;
}

}  // namespace

int main(int argc, char** argv) {
  int sites = 4;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--sites") == 0) sites = std::stoi(argv[i + 1]);
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "tdw-sweep-XXXXXX").string();
  const std::string root = std::string(mkdtemp(pattern.data())) + "/";
  const auto start = std::chrono::steady_clock::now();
  tdw::test::PollSweep sweep(TDW_POLL_CHILD, root, sites);
  printf("%d sites, %d write points in the poll.\n\n", sites, sweep.WritePoints());
  printf(
      "| fault | runs | interrupted | damaged stores | lost postings | missing after the next "
      "poll | stored twice | stray files | not unread once |\n"
      "|---|---|---|---|---|---|---|---|---|\n");
  bool whole = true;
  for (const auto& [fault, name] : {std::pair{tdw::test::SweepFault::kKill, "SIGKILL"},
                                    {tdw::test::SweepFault::kFullDisk, "full disk (ENOSPC)"}}) {
    const Totals t = Sweep(sweep, fault);
    printf("| %s | %d | %d | %d | %d | %d | %d | %d | %d |\n", name, t.runs, t.interrupted,
           t.damaged, t.lost, t.missing, t.duplicates, t.strays, t.unread);
    fflush(stdout);
    whole = whole && t.damaged + t.lost + t.missing + t.duplicates + t.strays + t.unread == 0;
  }
  printf("\n%.0f s\n",
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return whole ? 0 : 1;
}
