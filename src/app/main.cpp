// The client: its folders, one copy per data folder, the start-up sequence, then the event loop
// until an end command.
#include <QApplication>

#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/end_signal.h"
#include "app/single_instance.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/program_folders.h"
#include "net/curl_easy.h"
#include "ui/qt_platform.h"
#include "ui/run_probe.h"
#include "ui/start_up.h"

int main(int argc, char** argv) {
  if (const std::optional<int> status = tdw::RunCommandLine(argc, argv)) return *status;
  QApplication app(argc, argv);
  // Closing the last window only hides the program in the tray.
  QApplication::setQuitOnLastWindowClosed(false);

  tdw::QtPlatform platform;
  tdw::InstallPlatform(&platform);
  tdw::UseProgramFolders(tdw::ProgramDir());
  if (!tdw::PrepareDataFolder()) return 1;
  int status = 0;
  const std::unique_ptr<tdw::RunningCopy> running = tdw::TakeDataFolder(platform, status);
  if (!running) return status;

  tdw::InitInternetLibrary();
  tdw::EndOnTerminationSignals(platform);
  if (!tdw::RunStartUp(platform)) return 1;
  running->StartUpDone();
  const std::unique_ptr<tdw::RunProbe> probe = tdw::RunProbe::FromEnvironment();
  return QApplication::exec();
}
