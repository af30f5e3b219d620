// The fixture of widget tests: the fresh globals and temporary DataDir of AppStateTest, with the
// real Qt platform installed, whose message boxes, sounds and shell requests go to the scripted
// fake (an unexpected box fails the test). Windows left open are deleted afterwards.
#pragma once

#include <QAbstractItemView>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <string>

#include "support/app_state_test.h"
#include "ui/qt_platform.h"

namespace tdw::test {

// The Qt platform with the desktop's side effects scripted and recorded by a FakePlatform: its
// message boxes and password questions too, so that none can wait for a user.
class ScriptedQtPlatform : public QtPlatform {
 public:
  explicit ScriptedQtPlatform(FakePlatform& fake) : fake_(fake) {}

  MessageAnswer MessageBox(const std::string& prompt, MessageStyle style,
                           const std::string& caption) override {
    return fake_.MessageBox(prompt, style, caption);
  }
  std::optional<std::string> AskPassword(const std::string& prompt,
                                         const std::string& caption) override {
    return fake_.AskPassword(prompt, caption);
  }
  void ShellOpen(const std::string& target) override { fake_.ShellOpen(target); }
  void PlaySound(const std::string& path) override { fake_.PlaySound(path); }
  void BusyPointer(bool on) override {
    fake_.BusyPointer(on);
    QtPlatform::BusyPointer(on);
  }

 private:
  FakePlatform& fake_;
};

class QtAppTest : public AppStateTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The open top-level window of that object name, or null.
  static QWidget* OpenWindow(const char* objectName);
  // Runs pending events, deletions of closed windows included.
  static void ProcessEvents();

  ScriptedQtPlatform qt{platform};
};

// The caption of a label, button or frame; "" for other controls.
QString CaptionOf(const QWidget* control);

// The lines a list view (lstSite) shows, in order.
QStringList LinesOf(const QAbstractItemView* list);
// Makes line `row` the list's current and only selected line.
void SelectLine(QAbstractItemView* list, int row);

// The child of `window` with that object name; fails the test when there is none.
template <typename T>
T* Child(QObject* window, const char* objectName) {
  T* child = window->findChild<T*>(QString::fromLatin1(objectName));
  EXPECT_NE(child, nullptr) << objectName;
  return child;
}

}  // namespace tdw::test
