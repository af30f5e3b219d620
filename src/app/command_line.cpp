/*
 * Sorts the arguments into three outcomes: go on with start-up, go on with a feed address to add,
 * or end with an exit status. main calls it before it makes the QApplication, so everything here
 * is told on the standard streams, not in windows.
 */
#include "app/command_line.h"

#include <iostream>
#include <string>

#include "core/globals.h"
#include "core/paths.h"
#include "core/program_folders.h"
#include "core/text.h"
#include "net/web_address.h"

namespace tdw {

namespace {

// main calls UseProgramFolders only later, so the folders shown are worked out here from
// ProgramDir.
void PrintHelp() {
  const std::string programDir = ProgramDir();
  std::cout << "Usage: tidewell [--help | --version]\n"
               "       tidewell FEED-LINK\n\n"
               "Tidewell Client fetches the popup information of the web sites you subscribe to\n"
               "at a set interval and announces each new posting in a popup window. It lives in\n"
               "the system tray and is set up in its own windows; it takes no other options.\n\n"
               "  --help     show this text and exit\n"
               "  --version  show the version and exit\n"
               "  FEED-LINK  a feed://HOST/PATH or feed:https://HOST/PATH link: the site dialog\n"
               "             opens to subscribe to it (in the copy already running, if any)\n\n"
            << "Data folder:    " << DataDirOf(programDir) << "\n"
            << "Plugin folders: " << PluginDirOf(programDir) << ", "
            << ProgramPluginDirOf(programDir) << "\n"
            << "Arrival sound:  " << ArrivalSoundOf(programDir) << "\n\nSee tidewell(1).\n";
}

}  // namespace

CommandLine RunCommandLine(int argc, char** argv) {
  // Also covers an argc of 0, so argv[1] below is there to read.
  if (argc <= 1) return {};
  const std::string first = argv[1];
  if (argc == 2 && first == "--help") {
    PrintHelp();
    return {0, ""};
  }
  if (argc == 2 && first == "--version") {
    std::cout << kProductName << " " << VersionText() << "\n";
    return {0, ""};
  }
  if (argc == 2 && StartsWithNoCase(first, "feed:")) {
    // The empty braces leave exitStatus unset, so main carries on and hands the address to the
    // running copy or the site dialog.
    if (const std::optional<std::string> address = FeedLinkAddress(first)) return {{}, *address};
    std::cerr << "tidewell: " << first << " is no feed link of a web address\n";
    return {2, ""};
  }
  // Stands only when the loop finds nothing unknown, as with "--help --version"; "--help --foo"
  // names --foo instead.
  std::string fault = "one option at a time";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg != "--help" && arg != "--version") {
      fault = "unknown option " + arg;
      break;
    }
  }
  std::cerr << "tidewell: " << fault << " (it takes only --help, --version or a feed link)\n";
  return {2, ""};
}

}  // namespace tdw
