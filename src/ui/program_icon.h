// The program icon, shown by every window and by the tray.
#pragma once

#include <QIcon>

namespace tdw {

QIcon ProgramIcon();

}  // namespace tdw
