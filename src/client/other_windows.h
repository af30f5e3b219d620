// Asking before a command that changes the sites closes the program's other windows: the
// history, popup, site and version windows, never the site list or the options window (which of
// them are open is the platform's to know). User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "core/ui_text.h"

namespace tdw {

inline constexpr UiText kCloseWindowsToAdd = TDW_TEXT(
    "OtherWindows",
    "サイトを追加する為、全ての履歴とポップアップ情報のウインドウを閉じます。よろしいですか?");
inline constexpr UiText kCloseWindowsToRemove =
    TDW_TEXT("OtherWindows",
             "サイトを削除する為、全ての履歴とポップアップ情報とサイト情報のウインドウを閉じます。"
             "よろしいですか?");

// Asks `question` (Yes, No, Cancel) when `openCount` windows are open, and calls `closeAll` on
// Yes. True when the command may go on: no window was open, or the user agreed and they closed.
bool AgreeToCloseWindows(UiText question, int32_t openCount, const std::function<void()>& closeAll);

// The same for the platform's other windows (Platform::CloseOtherWindows).
bool AgreeToCloseOtherWindows(UiText question);

}  // namespace tdw
