/*
 * Asks only when a window is open, and lets the command go on only after a Yes.
 */
#include "client/other_windows.h"

#include "core/messages.h"
#include "core/platform.h"

namespace tdw {

bool AgreeToCloseWindows(UiText question, int32_t openCount,
                         const std::function<void()>& closeAll) {
  if (openCount <= 0) return true;
  // No and Cancel count alike: nothing is closed.
  if (ShowMessage(Tr(question), MessageStyle::kYesNoCancel) != MessageAnswer::kYes) return false;
  closeAll();
  return true;
}

bool AgreeToCloseOtherWindows(UiText question) {
  Platform& platform = CurrentPlatform();
  // The count is read once, before the question is shown.
  return AgreeToCloseWindows(question, platform.OpenWindowCount(),
                             [&platform] { platform.CloseOtherWindows(); });
}

}  // namespace tdw
