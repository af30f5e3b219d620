// The AppError that an action raises; a test failure (and number 0) when it raises none.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "core/app_error.h"

namespace tdw::test {

inline AppError ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const AppError& e) {
    return e;
  }
  ADD_FAILURE() << "no error was raised";
  return AppError(0, "");
}

}  // namespace tdw::test
