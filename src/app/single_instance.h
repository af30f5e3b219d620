// Only one copy of the program runs: a lock file in the user's runtime folder, named after the
// executable's path, taken without waiting. The lock of a copy that died is taken over.
#pragma once

#include <QLockFile>

#include <memory>

namespace tdw {

class SingleInstance {
 public:
  SingleInstance();
  // False when another copy holds the lock.
  bool IsFirst() const { return first_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  bool first_ = false;
};

}  // namespace tdw
