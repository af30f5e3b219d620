// The step under way, named in ErrorContext for as long as an ErrorStep lives. User-interface
// thread only, like ErrorContext itself.
#pragma once

#include <string>

namespace tdw {

// Sets ErrorContext to the step's text. A normal exit hands ErrorContext back to the step this one
// was opened in (the text that step last set), or empties it when no step is open any more; an
// exception unwinding leaves the text, so ShowError can name what failed. Steps nest: the outer one
// keeps naming the operation once the steps of the layer below it have ended.
class ErrorStep {
 public:
  explicit ErrorStep(std::string text);
  ~ErrorStep();
  ErrorStep(const ErrorStep&) = delete;
  ErrorStep& operator=(const ErrorStep&) = delete;

  // The next step of the same operation.
  void Then(std::string text);

 private:
  std::string outer_;  // ErrorContext as the step around this one had it
  int unwinding_;      // exceptions already in flight when the step began
};

// Keeps ErrorContext as it was: whatever runs while the saver lives, its text comes back at the
// end. For work done while a failure is being handled, whose text must still be shown.
class ErrorContextSaver {
 public:
  ErrorContextSaver();
  ~ErrorContextSaver();
  ErrorContextSaver(const ErrorContextSaver&) = delete;
  ErrorContextSaver& operator=(const ErrorContextSaver&) = delete;

 private:
  std::string saved_;
};

}  // namespace tdw
