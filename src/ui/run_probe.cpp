#include "ui/run_probe.h"

#include <QTimer>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "client/poll_scheduler.h"

namespace tdw {

namespace {

double ProcessCpuSeconds() {
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  return static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) / 1e9;
}

// From now on the peak resident size counts from the present size.
void ResetPeakResidentSize() { std::ofstream("/proc/self/clear_refs") << "5"; }

double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

std::unique_ptr<RunProbe> RunProbe::FromEnvironment() {
  const char* path = std::getenv("TDW_RUN_LOG");
  if (path == nullptr || *path == '\0') return nullptr;
  return std::make_unique<RunProbe>(path);
}

RunProbe::RunProbe(std::string logPath) : logPath_(std::move(logPath)), timer_(new QTimer(this)) {
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, &RunProbe::Tick);
  lastTick_ = Clock::now();
  lastTickCpuS_ = ProcessCpuSeconds();
  timer_->start(1);
}

RunProbe::~RunProbe() = default;

void RunProbe::Tick() {
  const Clock::time_point now = Clock::now();
  const double cpuS = ProcessCpuSeconds();
  const bool running = PollRunning();
  // The stretches that hold a run's start and its end count as the run's: the thread was held
  // from the run's first step to its first turn, and from its last turn to its end.
  if (running && !inRun_) RunStarted();
  if ((running || inRun_) && now - lastTick_ > longest_) {
    longest_ = now - lastTick_;
    longestEnd_ = now;
  }
  if (!running && inRun_) RunEnded(now, cpuS);
  lastTick_ = now;
  lastTickCpuS_ = cpuS;
}

void RunProbe::RunStarted() {
  inRun_ = true;
  runStart_ = lastTick_;
  runStartCpuS_ = lastTickCpuS_;
  longest_ = Clock::duration::zero();
  longestEnd_ = runStart_;
  ResetPeakResidentSize();
}

void RunProbe::RunEnded(Clock::time_point now, double cpuS) {
  inRun_ = false;
  char line[160];
  std::snprintf(line, sizeof line,
                "run %d wall_s %.3f cpu_s %.3f peak_rss_mb %.1f longest_ui_ms %.1f at_s %.3f\n",
                ++runs_, Seconds(now - runStart_), cpuS - runStartCpuS_, PeakResidentMb(),
                Seconds(longest_) * 1000.0, Seconds(longestEnd_ - runStart_));
  std::ofstream(logPath_, std::ios::app) << line;
}

}  // namespace tdw
