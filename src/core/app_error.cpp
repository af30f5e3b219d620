#include "core/app_error.h"

#include <cerrno>
#include <new>
#include <utility>

namespace tdw {

AppError::AppError(int number, std::string description, std::string text)
    : std::runtime_error(description),
      number(number),
      description(std::move(description)),
      text(std::move(text)) {}

std::string ErrorDescription(int number) {
  switch (number) {
    case kErrInvalidArgument: return "プロシージャの呼び出し、または引数が不正です。";
    case kErrOverflow: return "オーバーフローしました。";
    case kErrOutOfMemory: return "メモリが不足しています。";
    case kErrIndexOutOfRange: return "インデックスが有効範囲にありません。";
    case kErrTypeMismatch: return "型が一致しません。";
    case kErrFileNotFound: return "ファイルが見つかりません。";
    case kErrDeviceIo: return "デバイス I/O エラーです。";
    case kErrDiskFull: return "ディスクの空き容量が不足しています。";
    case kErrPermissionDenied: return "書き込みできません。";
    case kErrPathAccess: return "パス名が無効です。";
    case kErrCannotCreateObject: return "コンポーネントはオブジェクトを作成できません。";
    case kErrApplication:
    default: return "アプリケーション定義またはオブジェクト定義のエラーです。";
  }
}

void RaiseError(int number, std::string userText) {
  throw AppError(number, ErrorDescription(number), std::move(userText));
}

void Fail(std::string userText) { RaiseError(kErrApplication, std::move(userText)); }

AppError AsAppError(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const AppError*>(&failure)) return *own;
  int number = kErrApplication;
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
