// What every window of the program shares: the design name that tests and the platform find it
// by, its caption, the program's icon and font, a fixed size and a frame without a maximize box.
#pragma once

#include <QSize>
#include <QString>
#include <Qt>

class QWidget;

namespace tdw {

// The frames of the program's windows.
inline constexpr Qt::WindowFlags kMinimizableFrame =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
inline constexpr Qt::WindowFlags kFixedFrame = Qt::Window | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                               Qt::WindowCloseButtonHint;
// A popup is a utility window: it announces, and window managers neither focus it nor list it
// in the task bar as one of the user's own windows.
inline constexpr Qt::WindowFlags kPopupFrame =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
inline constexpr Qt::WindowFlags kDialogFrame =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint;

struct WindowDesign {
  const char* name;  // the window's design name, which becomes its objectName
  QString title;     // through the window's tr(), in the user's language
  Qt::WindowFlags frame;
  QSize size;
  bool deleteOnClose = true;  // only the site list window lives on when closed
};

// Gives `window` its design; its controls, made after this, inherit the program's font.
void SetUpWindow(QWidget* window, const WindowDesign& design);

}  // namespace tdw
