// Message boxes, the error display, the busy pointer and the arrival sound: the small shared
// desktop services, all reached through the installed Platform.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "core/platform.h"
#include "core/ui_text.h"

namespace tdw {

inline constexpr const char* kMessageCaption = "TDW";
// A dialog's refusal of a box that must not stay empty.
inline constexpr UiText kNoValueText = TDW_TEXT("Messages", "値が入力されていません。");

// A modal box with the caption "TDW"; returns the button that closed it.
MessageAnswer ShowMessage(const std::string& prompt, MessageStyle style);

// Shows a failure where it is caught. Restores the pointer, then shows the failure's own text, or
// the general text with its number and description when nothing named it (AsAppError).
void ShowError(const std::exception& failure);

// The text ShowError shows for `failure`.
std::string ErrorMessageText(const std::exception& failure);

void BusyPointerOn();
void BusyPointerOff();

bool IsFormOpen(intptr_t handle);

// Plays the WAV file of the options when the sound is on and the file exists.
void PlayArrivalSound();
// Plays the WAV file when it exists; nothing otherwise.
void PlaySoundFile(const std::string& path);

// The convention of every user command: every failure it raises is shown by ShowError. Returns
// false when the command failed.
bool RunUserCommand(const std::function<void()>& command);

}  // namespace tdw
