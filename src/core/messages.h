// Message boxes, the error display, the busy pointer and the arrival sound: the small shared
// desktop services, all reached through the installed Platform.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/platform.h"

namespace tdw {

inline constexpr const char* kMessageCaption = "TDW";
// A dialog's refusal of a box that must not stay empty.
inline constexpr const char* kNoValueText = "値が入力されていません。";

// A modal box with the caption "TDW"; returns the button that closed it.
MessageAnswer ShowMessage(const std::string& prompt, MessageStyle style);

// Shows the error being handled: call it inside a catch block. Restores the pointer, then shows
// ErrorContext, or the general text with the error's number and description when it is empty.
void ShowError();

// The text ShowError shows for the error being handled.
std::string ErrorMessageText();

void BusyPointerOn();
void BusyPointerOff();

bool IsFormOpen(intptr_t handle);

// Plays the WAV file of the options when the sound is on and the file exists.
void PlayArrivalSound();

// The convention of every user command: ErrorContext cleared, every failure shown by ShowError.
// Returns false when the command failed.
bool RunUserCommand(const std::function<void()>& command);

}  // namespace tdw
