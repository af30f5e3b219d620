/*
 * Draws the status marks as small round icons and hands out shared copies of them.
 */
#include "ui/site_marks.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace tdw {

namespace {

QIcon Dot(const QColor& colour) {
  QPixmap pixmap(SiteMarkSize());
  pixmap.fill(Qt::transparent);
  // An invalid colour leaves the pixmap transparent but at full size.
  if (colour.isValid()) {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    // Inset by 1.5 on each side, the 7 by 7 circle leaves room for its outline in the 10 by 10
    // pixmap.
    painter.drawEllipse(QRectF(1.5, 1.5, pixmap.width() - 3.0, pixmap.height() - 3.0));
  }
  return QIcon(pixmap);
}

}  // namespace

QSize SiteMarkSize() { return {10, 10}; }

QIcon SiteMarkIcon(SiteMark mark) {
  // Built at the first call, not at program start, because a pixmap needs the application object.
  static const QIcon none = Dot(QColor());
  static const QIcon failing = Dot(QColor(0xd0, 0x30, 0x30));
  static const QIcon backedOff = Dot(QColor(0x90, 0x90, 0x90));
  switch (mark) {
    case SiteMark::kNone: return none;
    case SiteMark::kFailing: return failing;
    case SiteMark::kBackedOff: return backedOff;
  }
  return none;
}

}  // namespace tdw
