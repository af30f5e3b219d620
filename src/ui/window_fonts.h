// The fonts of the program's windows, sized for the twip geometry of their controls (9 points at
// 96 dots per inch, 12 pixels, whatever the screen's resolution).
#pragma once

#include <QFont>

namespace tdw {

// The Japanese proportional face of every window's labels, buttons and text boxes.
QFont WindowFont();

// A fixed-pitch face in which a full-width character takes exactly two half-width columns, so
// the fields of every site line stand under the column labels.
QFont SiteListFont();

}  // namespace tdw
