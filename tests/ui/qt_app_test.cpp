/*
 * Sets up and clears away the Qt side of a widget test, and reads or selects what its controls
 * show. SetUp installs the platform only once the base fixture is ready, and TearDown runs in
 * reverse: windows go first, then the events they left behind, then the base state.
 */
#include "qt_app_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>

#include "core/platform.h"

namespace tdw::test {

void QtAppTest::SetUp() {
  AppStateTest::SetUp();
  InstallPlatform(&qt);
}

void QtAppTest::TearDown() {
  // topLevelWidgets() returns a list of its own, so deleting a widget does not disturb the loop.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName().startsWith(QLatin1String("frm")) &&
        widget->objectName() != QLatin1String("frmSiteList")) {
      delete widget;
    }
  }
  qt.BusyPointer(false);
  ProcessEvents();
  AppStateTest::TearDown();
}

QWidget* QtAppTest::OpenWindow(const char* objectName) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String(objectName) && widget->isVisible()) return widget;
  }
  return nullptr;
}

QString CaptionOf(const QWidget* control) {
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (auto* frame = qobject_cast<const QGroupBox*>(control)) return frame->title();
  return {};
}

QStringList LinesOf(const QAbstractItemView* list) {
  QStringList lines;
  const QAbstractItemModel* model = list->model();
  for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, 0).data().toString();
  return lines;
}

void SelectLine(QAbstractItemView* list, int row) {
  list->setCurrentIndex(list->model()->index(row, 0));
}

void QtAppTest::ProcessEvents() {
  QCoreApplication::processEvents();
  // processEvents() can leave deleteLater() requests pending when no event loop is running, so
  // they are sent explicitly; the null receiver means every object.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace tdw::test
