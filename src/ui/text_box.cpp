#include "ui/text_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

#include "ui/controls.h"

namespace tdw {

QLineEdit* TextBox(QWidget* parent, const char* name, QRect place, const QString& tip) {
  auto* box = Place(new QLineEdit(parent), name, place);
  box->setToolTip(tip);
  return box;
}

void MakeReadOnlyField(QLineEdit* box) {
  box->setReadOnly(true);
  box->setFrame(false);
  SetBoxBackground(box, ButtonFace(box));
}

// From the standard palette of the widget's class, whatever palette the widget has been given.
QColor ButtonFace(const QWidget* widget) {
  return QApplication::palette(widget).color(QPalette::Active, QPalette::Button);
}

void SetBoxBackground(QLineEdit* box, const QColor& colour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, colour);
  box->setPalette(palette);
}

}  // namespace tdw
