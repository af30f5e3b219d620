// Another program on the test's desktop: one window titled "focus holder" whose text box holds the
// keyboard focus. It prints every key press it receives as one line, "key " and the key's name
// ("key A", "key Space"), and each change of its full-screen state ("full-screen on" / "off"), to
// standard output at once. F11 turns full-screen on and off; --full-screen starts so.
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include <cstdio>
#include <cstring>

namespace {

class FocusHolder : public QLineEdit {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    std::printf("key %s\n", QKeySequence(event->key()).toString().toUtf8().constData());
    std::fflush(stdout);
    if (event->key() == Qt::Key_F11) {
      SetFullScreen(!isFullScreen());
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

 public:
  void SetFullScreen(bool on) {
    if (on) {
      showFullScreen();
    } else {
      showNormal();
    }
    std::printf("full-screen %s\n", on ? "on" : "off");
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FocusHolder window;
  window.setWindowTitle(QStringLiteral("focus holder"));
  window.resize(400, 60);
  const bool fullScreen = argc > 1 && std::strcmp(argv[1], "--full-screen") == 0;
  if (fullScreen) {
    window.SetFullScreen(true);
  } else {
    window.show();
  }
  return QApplication::exec();
}
