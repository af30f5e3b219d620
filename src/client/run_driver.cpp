/*
 * Alternates a run's steps with turns of the platform's event loop.
 */
#include "client/run_driver.h"

#include "core/platform.h"

namespace tdw {

void Drive(RunSteps& run) {
  Platform& platform = CurrentPlatform();
  // A first step that returns kDone ends the run without any turn.
  for (StepResult next = run.Step(); next != StepResult::kDone; next = run.Step()) {
    if (next == StepResult::kWait) {
      platform.WaitForEvents();
    } else {
      platform.DoEvents();
    }
  }
}

}  // namespace tdw
