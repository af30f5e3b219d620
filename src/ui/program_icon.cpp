/*
 * Builds the icon from a Qt resource on the first call and returns copies of it.
 */
#include "ui/program_icon.h"

namespace tdw {

QIcon ProgramIcon() {
  static const QIcon icon(QStringLiteral(":/tidewell.svg"));
  return icon;
}

}  // namespace tdw
