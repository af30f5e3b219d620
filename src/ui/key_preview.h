// Windows see key presses before their controls: the window filters the events of itself and of
// every control it holds, and still lets each key through to the control.
#pragma once

#include <QWidget>

namespace tdw {

// Makes `window` the event filter of itself and of all its current descendants.
void InstallKeyPreview(QWidget* window);

// The key of a press that `window` previews, or 0. A press is previewed once, where it is first
// delivered: the focused control, or the window itself when no control has the focus (a press
// that a control ignores travels on to its parents and is not previewed again there).
int PreviewedKey(QWidget* window, QObject* watched, QEvent* event);

}  // namespace tdw
