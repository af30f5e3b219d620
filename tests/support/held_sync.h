// The file calls of a store session's end: the user-interface thread's in their order, and the
// first call of the sync's helper thread held until the test lets it go (or 10 s have passed).
// Installed on the file layer's call hook while it lives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "storage/store_file.h"

namespace tdw::test {

class HeldSync {
 public:
  HeldSync() {
    SetFileCallHook([this](FileOp op, const std::string& path) {
      std::unique_lock lock(mutex_);
      if (std::this_thread::get_id() == uiThread_) {
        uiCalls_.emplace_back(op, path);
        return;
      }
      if (helperCalls_++ == 0) {
        releasedInTime_ =
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return go_; });
      }
    });
  }
  ~HeldSync() { SetFileCallHook({}); }
  HeldSync(const HeldSync&) = delete;
  HeldSync& operator=(const HeldSync&) = delete;

  void Release() {
    const std::lock_guard lock(mutex_);
    go_ = true;
    released_.notify_all();
  }
  bool ReleasedInTime() {
    const std::lock_guard lock(mutex_);
    return releasedInTime_;
  }
  int HelperCalls() {
    const std::lock_guard lock(mutex_);
    return helperCalls_;
  }
  // The position of the user-interface thread's first call of `op` on `path`; -1 when none.
  int FirstUiCall(FileOp op, const std::string& path) {
    const std::lock_guard lock(mutex_);
    for (size_t i = 0; i < uiCalls_.size(); ++i) {
      if (uiCalls_[i] == std::pair(op, path)) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  const std::thread::id uiThread_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable released_;
  bool go_ = false;
  bool releasedInTime_ = false;
  int helperCalls_ = 0;
  std::vector<std::pair<FileOp, std::string>> uiCalls_;
};

}  // namespace tdw::test
