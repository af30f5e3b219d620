// A flag that one thread raises and another sleeps on: what a platform without window events of
// its own waits for between the steps of a run (Platform::WaitForEvents). Raised while nobody
// waits, it ends the next wait at once. A copy is a fresh, lowered signal: a wait is never shared.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tdw {

class WakeSignal {
 public:
  WakeSignal() = default;
  WakeSignal(const WakeSignal&) {}
  WakeSignal& operator=(const WakeSignal&) {
    const std::lock_guard lock(mutex_);
    raised_ = false;
    return *this;
  }

  // Any thread.
  void Raise() {
    {
      const std::lock_guard lock(mutex_);
      raised_ = true;
    }
    changed_.notify_all();
  }

  // Sleeps until the signal is raised, then lowers it.
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return raised_; });
    raised_ = false;
  }

  // Sleeps until the signal is raised or `longest` has passed, then lowers it.
  void WaitFor(std::chrono::milliseconds longest) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, longest, [this] { return raised_; });
    raised_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

}  // namespace tdw
