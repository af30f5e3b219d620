// A probe for the desktop benchmark (bench/poll_farm_bench.cpp), never a user's setting: when the
// environment variable TDW_RUN_LOG names a file, the client appends to it one line for each check
// run, once the run has ended:
//
//   run 1 wall_s 0.912 cpu_s 0.801 peak_rss_mb 41.2 longest_ui_ms 9.1 at_s 0.004
//
// The run's wall time and the process's CPU time (all threads) from its start to its end, the
// process's peak resident size during it, and the longest stretch the user-interface thread went
// without an event turn, with the time after the run's start at which that stretch ended. A timer
// on that thread fires every millisecond and notes how long it waited between two firings: a timer
// is late by exactly as long as the thread is held, so the figure is what any timer or input event
// of the desktop would have waited. A run is seen as it starts and ends (PollRunning), whoever
// started it. User-interface thread only.
#pragma once

#include <QObject>

#include <chrono>
#include <memory>
#include <string>

class QTimer;

namespace tdw {

class RunProbe : public QObject {
 public:
  // The probe the environment asks for, or none.
  static std::unique_ptr<RunProbe> FromEnvironment();

  explicit RunProbe(std::string logPath);
  ~RunProbe() override;
  RunProbe(const RunProbe&) = delete;
  RunProbe& operator=(const RunProbe&) = delete;

 private:
  using Clock = std::chrono::steady_clock;

  void Tick();
  void RunStarted();
  void RunEnded(Clock::time_point now, double cpuS);

  std::string logPath_;
  QTimer* timer_ = nullptr;
  Clock::time_point lastTick_;
  double lastTickCpuS_ = 0;
  bool inRun_ = false;
  int runs_ = 0;
  Clock::time_point runStart_;
  double runStartCpuS_ = 0;
  Clock::duration longest_{};
  Clock::time_point longestEnd_;
};

}  // namespace tdw
