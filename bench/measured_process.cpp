/*
 * Runs a command in a forked child and turns its exit status, its resource usage and the elapsed
 * time into one result.
 */
#include "measured_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace tdw::bench {

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

ProcessRun MeasureProcess(const std::vector<std::string>& argv) {
  // The pointers refer to the strings in `argv`, and execvp needs the closing null.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    execvp(args[0], args.data());
    // A failed exec ends with status 127, which the parent reports as not ok.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ProcessRun run;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.figures.wallS =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.figures.cpuS = CpuSeconds(usage);
  // Linux gives ru_maxrss in KiB, so 51,200 becomes 50 MB.
  run.figures.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return run;
}

}  // namespace tdw::bench
