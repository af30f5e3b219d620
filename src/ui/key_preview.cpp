/*
 * Routes the events of a window and of the controls it holds at that moment through the window's
 * own eventFilter; controls created after InstallKeyPreview runs are not previewed.
 */
#include "ui/key_preview.h"

#include <QKeyEvent>

namespace tdw {

void InstallKeyPreview(QWidget* window) {
  window->installEventFilter(window);
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(window);
}

int PreviewedKey(QWidget* window, QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return 0;
  QWidget* receiver = window->focusWidget() != nullptr ? window->focusWidget() : window;
  if (watched != receiver) return 0;
  return static_cast<QKeyEvent*>(event)->key();
}

}  // namespace tdw
