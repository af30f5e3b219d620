#include "ui/frm_about.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "core/build_settings.h"
#include "core/desktop_target.h"
#include "core/globals.h"
#include "ui/controls.h"
#include "ui/program_icon.h"
#include "ui/qt_text.h"
#include "ui/twips.h"
#include "ui/window_design.h"

namespace tdw {

namespace {
QPointer<frmAbout> openWindow;
}

frmAbout* frmAbout::Open() {
  // A closed one may still wait for its deletion: it is gone all the same.
  if (openWindow.isNull() || openWindow->isHidden()) openWindow = new frmAbout();
  return openWindow.data();
}

frmAbout::frmAbout() {
  SetUpWindow(this, {.name = "frmAbout",
                     .title = tr("Tidewell Client - ﾊﾞｰｼﾞｮﾝ情報"),
                     .frame = kFixedFrame,
                     .size = TwipSize(4935, 1920)});

  lblProductWithVer =
      Place(new QLabel(Q(std::string(kProductName) + " - Ver." + VersionText()), this),
            "lblProductWithVer", TwipRect(240, 240, 3600, 300));
  lblProductWithVer->setAttribute(Qt::WA_TranslucentBackground);

  picTDW = Place(new QLabel(this), "picTDW", TwipRect(2760, 840, 495, 495));
  picTDW->setPixmap(ProgramIcon().pixmap(picTDW->size()));
  picTDW->setCursor(Qt::PointingHandCursor);
  // Reached by the keyboard too, and named for screen readers by what it does.
  picTDW->setFocusPolicy(Qt::StrongFocus);
  picTDW->setAccessibleName(tr("ホームページを開く"));
  picTDW->installEventFilter(this);
}

void frmAbout::picTDW_Click() { OpenOnDesktop(TDW_MAKER_HOMEPAGE, DesktopUse::kWebAddress); }

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picTDW && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      picTDW_Click();
      return true;
    }
  }
  if (watched != picTDW || event->type() != QEvent::MouseButtonRelease) {
    return QWidget::eventFilter(watched, event);
  }
  // A click is a left press and release on the picture; a press taken off it before the release
  // opens nothing.
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() == Qt::LeftButton && picTDW->rect().contains(mouse->position().toPoint())) {
    picTDW_Click();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tdw
