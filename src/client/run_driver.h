// How a check run is driven: the one place below the user interface where the event loop turns
// while the program works. A run is a sequence of steps (start the transfers, take the finished
// ones, read a row's document, receive a row's records, end the store session); Drive performs
// one, gives the event loop a turn, performs the next, until the last. Whatever the user does
// meanwhile (a command, a timer's tick) runs in a turn, between two steps, never inside one. A
// step that waits for another thread (the transfer worker, the session's sync) says so, and the
// driver sleeps in the event loop until an event is due or that thread wakes it
// (Platform::WakeUp): nothing spins. User-interface thread only.
#pragma once

namespace tdw {

// What follows a step.
enum class StepResult {
  kNext,  // another step, after a turn of the event loop
  kWait,  // another step once an event was handled or the thread waited for woke the driver; a
          // step that says so has made sure that the thread will wake it
  kDone,  // the step was the last
};

class RunSteps {
 public:
  virtual ~RunSteps() = default;
  // Performs the next step.
  virtual StepResult Step() = 0;
};

// Performs every step of `run`, the event loop turning between two of them. An error that escapes
// a step or a turn ends the run there and leaves Drive; the run's owner unwinds what it holds
// (transfers are abandoned, a store session ends).
void Drive(RunSteps& run);

}  // namespace tdw
