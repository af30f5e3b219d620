/*
 * Passes boxes, pointer changes and sounds to the installed Platform and turns failures into text
 * for the user. A command's exception ends in RunUserCommand, which shows it through ShowError and
 * reports false.
 */
#include "core/messages.h"

#include <exception>
#include <filesystem>

#include "core/app_error.h"
#include "core/globals.h"
#include "core/platform.h"
#include "core/ui_text.h"

namespace tdw {

namespace {
// %1 is the error's number, %2 its description.
constexpr UiText kUnknownError = TDW_TEXT("Messages", "不明なエラーが発生しました。\r\n(%1:%2)");
}  // namespace

MessageAnswer ShowMessage(const std::string& prompt, MessageStyle style) {
  return CurrentPlatform().MessageBox(prompt, style, kMessageCaption);
}

// A text set on the way out, as InStep does, wins; otherwise number and description fill the
// general text, ending in "(7:...)" for number 7.
std::string ErrorMessageText(const std::exception& failure) {
  const AppError error = AsAppError(failure);
  if (!error.text.empty()) return error.text;
  return Tr(kUnknownError, {std::to_string(error.number), error.description});
}

void ShowError(const std::exception& failure) {
  // Comes before the box, which is modal: the pointer would otherwise look busy while the user has
  // to answer.
  BusyPointerOff();
  // Files are RAII objects, so every file was closed while the error unwound.
  ShowMessage(ErrorMessageText(failure), MessageStyle::kStop);
}

void BusyPointerOn() { CurrentPlatform().BusyPointer(true); }
void BusyPointerOff() { CurrentPlatform().BusyPointer(false); }

bool IsFormOpen(intptr_t handle) { return CurrentPlatform().IsWindowOpen(handle); }

void PlayArrivalSound() {
  if (Options.useWav) PlaySoundFile(Options.wavFile);
}

void PlaySoundFile(const std::string& path) {
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as no file instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return;
  CurrentPlatform().PlaySound(path);
}

bool RunUserCommand(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::exception& failure) {
    ShowError(failure);
    return false;
  }
}

}  // namespace tdw
