// Whether the desktop's active window fills the screen: what holds popups while the user watches a
// film, plays or presents. User-interface thread only.
#pragma once

#include <optional>

namespace tdw {

// True when the window manager names an active window (_NET_ACTIVE_WINDOW) whose state is full
// screen (_NET_WM_STATE_FULLSCREEN); nullopt where the desktop does not tell: on Wayland, which
// shows no program another's windows, and on an X11 display whose window manager names no active
// window.
std::optional<bool> ActiveWindowFillsScreen();

}  // namespace tdw
