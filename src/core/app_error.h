// The error that every failing step throws. The program's own failures carry number 1 and leave
// the user's text in ErrorContext; other failures carry the classic run-time numbers.
#pragma once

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
  AppError(int number, std::string description);
  int number;
  std::string description;
};

// The Japanese description of a run-time error number.
std::string ErrorDescription(int number);

// Throws AppError(number) with its standard description.
[[noreturn]] void RaiseError(int number);

// Sets ErrorContext to the user's text and throws the program's own failure (number 1).
[[noreturn]] void Fail(const std::string& userText);

// The error number for a failed system call's errno (53, 57, 61, 70 or 75).
int ErrorNumberFromErrno(int err);

}  // namespace tdw
