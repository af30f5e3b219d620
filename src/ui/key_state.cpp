/*
 * Tracks held keys by watching the events the application delivers: a press puts its key into a
 * set, a release takes it out, and SelectAllWhileCtrlAHeld reads the set. The filter only observes
 * and passes events on to their targets.
 */
#include "ui/key_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tdw {

KeyState::KeyState() { QCoreApplication::instance()->installEventFilter(this); }

KeyState::~KeyState() {
  // The application object may already be gone when this runs at shutdown.
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

bool KeyState::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: held_.insert(static_cast<QKeyEvent*>(event)->key()); break;
    case QEvent::KeyRelease:
      // Auto-repeat sends release and press pairs while a key stays down; ignoring those releases
      // keeps the key held throughout.
      if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        held_.remove(static_cast<QKeyEvent*>(event)->key());
      }
      break;
    case QEvent::ApplicationDeactivate:
      // Releases that happen in another program never reach us.
      held_.clear();
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

void SelectAllWhileCtrlAHeld(const KeyState& keys) {
  if (!keys.IsHeld(Qt::Key_Control) || !keys.IsHeld(Qt::Key_A)) return;
  QWidget* focused = QApplication::focusWidget();
  if (auto* line = qobject_cast<QLineEdit*>(focused)) {
    line->setSelection(0, static_cast<int>(line->text().size()));
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) {
    plain->selectAll();
  } else if (auto* rich = qobject_cast<QTextEdit*>(focused)) {
    rich->selectAll();
  }
}

}  // namespace tdw
