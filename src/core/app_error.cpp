/*
 * Gives every failure one form: a number, a description and the user's text. RaiseError and Fail
 * throw that form directly, while AsAppError brings an already caught exception into it.
 * ErrorNumberFromErrno picks the number for a failed system call, and ErrorDescription supplies
 * the wording that goes with a number.
 */
#include "core/app_error.h"

#include <cerrno>
#include <new>
#include <utility>

#include "core/ui_text.h"

namespace tdw {

// The base class is built first and copies the description for what(), so moving the parameter
// into the member afterwards leaves that copy intact.
AppError::AppError(int number, std::string description, std::string text)
    : std::runtime_error(description),
      number(number),
      description(std::move(description)),
      text(std::move(text)) {}

std::string ErrorDescription(int number) {
  switch (number) {
    case kErrInvalidArgument:
      return Tr(TDW_TEXT("AppError", "プロシージャの呼び出し、または引数が不正です。"));
    case kErrOverflow: return Tr(TDW_TEXT("AppError", "オーバーフローしました。"));
    case kErrOutOfMemory: return Tr(TDW_TEXT("AppError", "メモリが不足しています。"));
    case kErrIndexOutOfRange:
      return Tr(TDW_TEXT("AppError", "インデックスが有効範囲にありません。"));
    case kErrTypeMismatch: return Tr(TDW_TEXT("AppError", "型が一致しません。"));
    case kErrFileNotFound: return Tr(TDW_TEXT("AppError", "ファイルが見つかりません。"));
    case kErrDeviceIo: return Tr(TDW_TEXT("AppError", "デバイス I/O エラーです。"));
    case kErrDiskFull: return Tr(TDW_TEXT("AppError", "ディスクの空き容量が不足しています。"));
    case kErrPermissionDenied: return Tr(TDW_TEXT("AppError", "書き込みできません。"));
    case kErrPathAccess: return Tr(TDW_TEXT("AppError", "パス名が無効です。"));
    case kErrCannotCreateObject:
      return Tr(TDW_TEXT("AppError", "コンポーネントはオブジェクトを作成できません。"));
    // Shares the default, so a number without a case of its own still gets a description.
    case kErrApplication:
    default:
      return Tr(TDW_TEXT("AppError", "アプリケーション定義またはオブジェクト定義のエラーです。"));
  }
}

void RaiseError(int number, std::string userText) {
  throw AppError(number, ErrorDescription(number), std::move(userText));
}

void Fail(std::string userText) { RaiseError(kErrApplication, std::move(userText)); }

AppError AsAppError(const std::exception& failure) {
  // Returned as a copy, so its text and fromLibrary mark survive.
  if (const auto* own = dynamic_cast<const AppError*>(&failure)) return *own;
  int number = kErrApplication;
  // None of these four types derives from another, so their order is free; a std::out_of_range
  // from vector::at gives 9, a plain std::runtime_error stays 1.
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
    number = kErrOutOfMemory;
  } else if (dynamic_cast<const std::out_of_range*>(&failure) != nullptr) {
    number = kErrIndexOutOfRange;
  } else if (dynamic_cast<const std::overflow_error*>(&failure) != nullptr) {
    number = kErrOverflow;
  } else if (dynamic_cast<const std::invalid_argument*>(&failure) != nullptr) {
    number = kErrInvalidArgument;
  }
  AppError error(number, ErrorDescription(number));
  error.fromLibrary = true;
  return error;
}

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOENT: return kErrFileNotFound;
    // An exhausted quota counts as a full disk.
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return kErrPermissionDenied;
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP: return kErrPathAccess;
    default: return kErrDeviceIo;
  }
}

}  // namespace tdw
