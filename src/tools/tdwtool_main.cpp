// tdwtool: command-line inspection of the program's store files and of popup information files.
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/app_error.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/program_folders.h"
#include "storage/data_folder_lock.h"
#include "storage/record_store.h"
#include "tools/tool_command.h"
#include "tools/tool_language.h"

namespace {

using tdw::tool::DataFolderUse;
using tdw::tool::ToolCommand;

void PrintHelp() {
  std::cout << "usage: tdwtool COMMAND ARGUMENTS\n\n";
  for (const auto& command : tdw::tool::ToolCommands()) {
    std::cout << "  " << command.name << " " << command.usage << "\n      " << command.help << "\n";
  }
  std::cout << "\nWithout DIR a command uses the data folder of the client beside tdwtool";
  const std::string dataDir = tdw::DataDirOf(tdw::ProgramDir());
  if (!dataDir.empty()) std::cout << ", " << dataDir;
  std::cout << ".\n";
}

bool TakesArguments(const ToolCommand& command, size_t count) {
  if (count == command.argumentCount) return true;
  return command.dataFolder != DataFolderUse::kNone && count == command.argumentCount + 1;
}

// The folders of the client beside the tool, then DataDir from DIR when the command got one;
// returns the arguments after DIR.
std::vector<std::string> UseFolders(const ToolCommand& command, std::vector<std::string> args) {
  tdw::UseProgramFolders(tdw::ProgramDir());
  if (command.dataFolder == DataFolderUse::kNone) return args;
  if (args.size() > command.argumentCount) {
    tdw::DataDir = args.front();
    tdw::AddDirSep(tdw::DataDir);
    args.erase(args.begin());
  } else if (tdw::DataDir.empty()) {
    tdw::Fail(tdw::Tr(tdw::kNoHomeText));
  }
  return args;
}

// A command that writes runs only while it holds the data folder's lock, and touches nothing when
// another program holds it.
void LockForWriting(const ToolCommand& command, std::optional<tdw::DataFolderLock>& lock) {
  if (command.dataFolder != DataFolderUse::kWrites) return;
  if (!tdw::DirExists(tdw::DataDir)) tdw::Fail(tdw::Tr(tdw::kTextNotFound, {tdw::DataDir}));
  lock.emplace(tdw::DataDir);
  if (!lock->IsHeld()) tdw::Fail(tdw::Tr(tdw::kDataFolderInUseText, {tdw::DataDir}));
}

int Run(const ToolCommand& command, const std::vector<std::string>& args) {
  try {
    const std::vector<std::string> rest = UseFolders(command, args);
    std::optional<tdw::DataFolderLock> lock;
    LockForWriting(command, lock);
    command.run(rest);
    return 0;
  } catch (const std::exception& failure) {
    std::cerr << tdw::ErrorMessageText(failure) << "\n";
    return 1;
  }
}

// The number of words of the command's name ("opml export") that open the arguments; 0 when they
// do not name it.
size_t NameWords(const ToolCommand& command, const std::vector<std::string>& args) {
  std::string words;
  for (size_t n = 0; n < args.size(); ++n) {
    words += (n == 0 ? "" : " ") + args[n];
    if (words == command.name) return n + 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tdw::tool::SpeakTheLocalesLanguage();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    PrintHelp();
    return args.empty() ? 1 : 0;
  }
  for (const auto& command : tdw::tool::ToolCommands()) {
    const size_t words = NameWords(command, args);
    if (words == 0) continue;
    if (!TakesArguments(command, args.size() - words)) {
      std::cerr << "usage: tdwtool " << command.name << " " << command.usage << "\n";
      return 1;
    }
    return Run(command, {args.begin() + static_cast<std::ptrdiff_t>(words), args.end()});
  }
  std::cerr << "tdwtool: unknown command " << args[0] << " (see tdwtool --help)\n";
  return 1;
}
