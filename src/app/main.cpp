// The client: its folders, one copy per data folder, the start-up sequence, then the event loop
// until an end command.
#include <QApplication>

#include <memory>

#include "app/command_line.h"
#include "app/end_signal.h"
#include "app/single_instance.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/program_folders.h"
#include "net/curl_easy.h"
#include "ui/language.h"
#include "ui/qt_platform.h"
#include "ui/qt_text.h"
#include "ui/run_probe.h"
#include "ui/start_up.h"

int main(int argc, char** argv) {
  const tdw::CommandLine command = tdw::RunCommandLine(argc, argv);
  if (command.exitStatus) return *command.exitStatus;
  QApplication app(argc, argv);
  // Closing the last window only hides the program in the tray.
  QApplication::setQuitOnLastWindowClosed(false);

  tdw::QtPlatform platform;
  tdw::InstallPlatform(&platform);
  tdw::UseProgramFolders(tdw::ProgramDir());
  // Before the first window or message: everything the user reads is in the chosen language.
  const tdw::InterfaceLanguage language(tdw::UsersLanguage(),
                                        tdw::Q(tdw::TranslationsDirOf(tdw::ProgramDir())));
  if (!tdw::PrepareDataFolder()) return 1;
  int status = 0;
  const std::unique_ptr<tdw::RunningCopy> running =
      tdw::TakeDataFolder(platform, command.feedAddress, status);
  if (!running) return status;

  tdw::InitInternetLibrary();
  tdw::EndOnTerminationSignals(platform);
  if (!tdw::RunStartUp(platform)) return 1;
  running->StartUpDone(command.feedAddress);
  const std::unique_ptr<tdw::RunProbe> probe = tdw::RunProbe::FromEnvironment();
  return QApplication::exec();
}
