// The steps of an operation, named for the user, and the cleanup a failure calls for. A failure
// carries its own text (core/app_error.h): nothing global holds it, so whatever runs while a
// failure is handled — a cleanup, another command in an event turn — leaves it as it is.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "core/app_error.h"

namespace tdw {

// Runs `work` as a step named `text` and returns what it returns. A failure that leaves the step
// without a text takes this one on its way out; one that has a text keeps it. So the innermost
// step names a failure, and an outer step names the failures outside the steps inside it: the
// operation, once they have ended. A failure of the standard library (no memory, an index out of
// range) leaves the step as an AppError under its number (AsAppError).
template <typename Work>
decltype(auto) InStep(const std::string& text, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (AppError& failure) {
    if (failure.text.empty()) failure.text = text;
    throw;
  } catch (const std::exception& failure) {
    AppError named = AsAppError(failure);
    named.text = text;
    throw named;
  }
}

// Runs `work` and returns what it returns; when it fails, `cleanup` runs before the failure goes
// on. A failure of `cleanup` itself is dropped: the first failure is the one the user is told of,
// and what the cleanup could not do is left for the next start.
template <typename Work, typename Cleanup>
decltype(auto) OnFailure(Work&& work, Cleanup&& cleanup) {
  try {
    return std::forward<Work>(work)();
  } catch (const std::exception&) {
    try {
      std::forward<Cleanup>(cleanup)();
    } catch (const std::exception&) {
      // Dropped: see above.
    }
    throw;
  }
}

}  // namespace tdw
