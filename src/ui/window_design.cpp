/*
 * Applies a WindowDesign to a widget. It belongs before the window is shown, since setWindowFlags
 * hides a visible one and it must be shown again.
 */
#include "ui/window_design.h"

#include <QString>
#include <QWidget>

#include "ui/program_icon.h"
#include "ui/window_fonts.h"

namespace tdw {

void SetUpWindow(QWidget* window, const WindowDesign& design) {
  window->setObjectName(QString::fromLatin1(design.name));
  window->setWindowFlags(design.frame);
  window->setAttribute(Qt::WA_DeleteOnClose, design.deleteOnClose);
  window->setWindowTitle(design.title);
  window->setWindowIcon(ProgramIcon());
  window->setFont(WindowFont());
  window->setFixedSize(design.size);
}

}  // namespace tdw
