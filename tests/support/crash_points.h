// Crashes at a chosen point of a store operation, for the tests of what a crash leaves: the
// operation runs in a child process that dies, without unwinding or closing anything, just before
// its Nth call of the file layer (store_file.h) — as a SIGKILL or a power cut after the calls
// before it would leave the files, the page cache being the disk. Include only in tests that link
// the storage layer; the test process must have no other threads when it forks.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "storage/store_file.h"

namespace tdw::test {

enum class CrashOutcome { kCrashed, kFinished, kFailed };

// Runs `action` in a child that dies just before its `point`-th file call (1-based).
inline CrashOutcome RunCrashingAt(int point, const std::function<void()>& action) {
  constexpr int kCrashedStatus = 86;
  constexpr int kFinishedStatus = 0;
  const pid_t child = fork();
  if (child == 0) {
    int calls = 0;
    SetFileCallHook([&calls, point](FileOp, const std::string&) {
      if (++calls == point) _exit(kCrashedStatus);
    });
    try {
      action();
    } catch (...) {
      // Whatever is thrown, the forked child must never unwind into the test runner's own code.
      _exit(1);
    }
    _exit(kFinishedStatus);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return CrashOutcome::kFailed;
  if (WEXITSTATUS(status) == kCrashedStatus) return CrashOutcome::kCrashed;
  return WEXITSTATUS(status) == kFinishedStatus ? CrashOutcome::kFinished : CrashOutcome::kFailed;
}

}  // namespace tdw::test
