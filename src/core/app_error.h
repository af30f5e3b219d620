// The error that every failing step throws. It carries what the user is told: the text of the step
// that failed (core/error_step.h), or none, when ShowError falls back on the number and its
// description. The program's own failures carry number 1; others carry the classic run-time
// numbers.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace tdw {

inline constexpr int kErrApplication = 1;
inline constexpr int kErrInvalidArgument = 5;
inline constexpr int kErrOverflow = 6;
inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrIndexOutOfRange = 9;
inline constexpr int kErrTypeMismatch = 13;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrDeviceIo = 57;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathAccess = 75;
inline constexpr int kErrCannotCreateObject = 429;

struct AppError : std::runtime_error {
  AppError(int number, std::string description, std::string text = "");
  int number;
  std::string description;
  // What the user is told of the failure; empty when nothing named it.
  std::string text;
  // A failure of the standard library (AsAppError), not one the program raised.
  bool fromLibrary = false;
};

// The Japanese description of a run-time error number.
std::string ErrorDescription(int number);

// Throws AppError(number) with its standard description and the user's text, if any.
[[noreturn]] void RaiseError(int number, std::string userText = "");

// Throws the program's own failure (number 1) with the user's text.
[[noreturn]] void Fail(std::string userText);

// The failure as an AppError: itself, or a failure of the standard library under the number that
// stands for it (7 out of memory, 9 index, 6 overflow, 5 invalid argument, 1 for any other),
// marked fromLibrary.
AppError AsAppError(const std::exception& failure);

// The error number for a failed system call's errno (53, 57, 61, 70 or 75).
int ErrorNumberFromErrno(int err);

}  // namespace tdw
