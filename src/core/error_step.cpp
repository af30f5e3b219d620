/*
 * Keeps ErrorContext naming the step under way: each ErrorStep swaps its text in and restores the
 * outer text on a normal exit.
 */
#include "core/error_step.h"

#include <exception>
#include <utility>

#include "core/globals.h"

namespace tdw {

namespace {
int openSteps = 0;
}  // namespace

ErrorStep::ErrorStep(std::string text)
    : outer_(std::exchange(ErrorContext, std::move(text))), unwinding_(std::uncaught_exceptions()) {
  ++openSteps;
}

ErrorStep::~ErrorStep() {
  --openSteps;
  // More exceptions in flight than at construction means this scope is being unwound, so the text
  // stays.
  if (std::uncaught_exceptions() > unwinding_) return;
  if (openSteps > 0) {
    ErrorContext = std::move(outer_);
  } else {
    ErrorContext.clear();
  }
}

void ErrorStep::Then(std::string text) { ErrorContext = std::move(text); }

ErrorContextSaver::ErrorContextSaver() : saved_(ErrorContext) {}

ErrorContextSaver::~ErrorContextSaver() { ErrorContext = std::move(saved_); }

}  // namespace tdw
