#include "core/messages.h"

#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "core/app_error.h"
#include "core/globals.h"
#include "core/platform.h"

namespace tdw {

MessageAnswer ShowMessage(const std::string& prompt, MessageStyle style) {
  return CurrentPlatform().MessageBox(prompt, style, kMessageCaption);
}

namespace {

AppError CurrentErrorAsAppError() {
  try {
    throw;
  } catch (const AppError& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return AppError(kErrOutOfMemory, ErrorDescription(kErrOutOfMemory));
  } catch (const std::out_of_range&) {
    return AppError(kErrIndexOutOfRange, ErrorDescription(kErrIndexOutOfRange));
  } catch (const std::overflow_error&) {
    return AppError(kErrOverflow, ErrorDescription(kErrOverflow));
  } catch (const std::invalid_argument&) {
    return AppError(kErrInvalidArgument, ErrorDescription(kErrInvalidArgument));
  } catch (...) {
    return AppError(kErrApplication, ErrorDescription(kErrApplication));
  }
}

}  // namespace

std::string ErrorMessageText() {
  if (!ErrorContext.empty()) return ErrorContext;
  const AppError e = CurrentErrorAsAppError();
  return "不明なエラーが発生しました。\r\n(" + std::to_string(e.number) + ":" + e.description + ")";
}

void ShowError() {
  BusyPointerOff();
  // Files are RAII objects, so every file was closed while the error unwound.
  ShowMessage(ErrorMessageText(), MessageStyle::kStop);
}

void BusyPointerOn() { CurrentPlatform().BusyPointer(true); }
void BusyPointerOff() { CurrentPlatform().BusyPointer(false); }

bool IsFormOpen(intptr_t handle) { return CurrentPlatform().IsWindowOpen(handle); }

void PlayArrivalSound() {
  if (!Options.useWav) return;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(Options.wavFile, ec)) return;
  CurrentPlatform().PlaySound(Options.wavFile);
}

bool RunUserCommand(const std::function<void()>& command) {
  try {
    ErrorContext.clear();
    command();
    return true;
  } catch (...) {
    ShowError();
    return false;
  }
}

}  // namespace tdw
