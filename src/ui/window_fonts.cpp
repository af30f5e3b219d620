/*
 * Builds both fonts from family lists that Qt tries in order, with a style hint to guide the
 * choice when no family matches.
 */
#include "ui/window_fonts.h"

#include <QStringList>

namespace tdw {

namespace {

QFont FontOf(const QStringList& families, QFont::StyleHint hint) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(hint);
  font.setPixelSize(12);
  return font;
}

}  // namespace

QFont WindowFont() {
  const QStringList families = {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("sans-serif")};
  return FontOf(families, QFont::SansSerif);
}

QFont SiteListFont() {
  // If IPAGothic is not installed, the column alignment depends on the desktop's monospace face.
  const QStringList families = {QStringLiteral("IPAGothic"), QStringLiteral("monospace")};
  return FontOf(families, QFont::Monospace);
}

}  // namespace tdw
