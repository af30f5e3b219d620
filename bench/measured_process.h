// The figures of one measured poll, and the measuring of a child process from outside: its wall
// time, CPU time and peak resident size (wait4).
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

namespace tdw::bench {

struct Figures {
  double wallS = 0;
  double cpuS = 0;
  double peakMb = 0;
  double blockMs = -1;  // the longest stretch without an event turn; -1: not measured
};

double CpuSeconds(const rusage& usage);

// Runs `argv` (its program found on PATH) to its end, with standard output thrown away; false in
// `ok` when it could not be started or did not end with status 0.
struct ProcessRun {
  bool ok = false;
  Figures figures;
};
ProcessRun MeasureProcess(const std::vector<std::string>& argv);

}  // namespace tdw::bench
