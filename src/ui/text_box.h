// The text boxes of the program's windows and the colours they are drawn on. A box's background
// is set in every colour group, so it stays the same whether its window is active or not and
// whether the box is enabled or not.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QLineEdit;
class QWidget;

namespace tdw {

// A text box named and placed by its design, with its tooltip ("" for none).
QLineEdit* TextBox(QWidget* parent, const char* name, QRect place, const QString& tip = {});

// Makes `box` a field that shows a text to read and copy: read-only, without a border, on the
// button face. It can still take the focus, so its text can be selected.
void MakeReadOnlyField(QLineEdit* box);

// The style's button face, the background of read-only and disabled boxes.
QColor ButtonFace(const QWidget* widget);

// Draws `box` on `colour`.
void SetBoxBackground(QLineEdit* box, const QColor& colour);

}  // namespace tdw
