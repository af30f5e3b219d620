// The client: one copy at a time, the start-up sequence, then the event loop until an end command.
#include <QApplication>

#include "app/end_signal.h"
#include "app/single_instance.h"
#include "core/paths.h"
#include "core/platform.h"
#include "net/curl_easy.h"
#include "ui/qt_platform.h"
#include "ui/start_up.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Closing the last window only hides the program in the tray.
  QApplication::setQuitOnLastWindowClosed(false);
  const tdw::SingleInstance instance;
  if (!instance.IsFirst()) return 0;

  tdw::InitInternetLibrary();
  tdw::QtPlatform platform;
  tdw::InstallPlatform(&platform);
  tdw::EndOnTerminationSignals(platform);
  if (!tdw::RunStartUp(platform, tdw::ProgramDir())) return 1;
  return QApplication::exec();
}
