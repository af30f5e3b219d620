// The keys held down anywhere in the program, kept by an application-wide event filter: what the
// key timer reads instead of the keyboard state of the desktop. User-interface thread only.
#pragma once

#include <QObject>
#include <QSet>

namespace tdw {

class KeyState : public QObject {
 public:
  // Installs itself on the running application.
  KeyState();
  ~KeyState() override;

  bool IsHeld(int qtKey) const { return held_.contains(qtKey); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QSet<int> held_;
};

// Ctrl+A of every text box: selects the whole text of the focused text box while Ctrl and A are
// held. Does nothing when the focus is elsewhere.
void SelectAllWhileCtrlAHeld(const KeyState& keys);

}  // namespace tdw
