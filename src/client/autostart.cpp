/*
 * Switches start at login on and off by writing or removing one desktop entry, and reads the
 * setting back from that entry's presence and its lines. The query and the change both take their
 * path from AutostartEntryPath, where an empty path means no config home: the query then answers
 * false, while the change fails. Nothing is cached, so an edit made to the entry elsewhere counts
 * at the next query.
 */
#include "client/autostart.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/app_error.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/program_folders.h"
#include "core/text.h"
#include "core/ui_text.h"

namespace tdw {

namespace {

constexpr UiText kCannotWrite = TDW_TEXT("Autostart", "%1が書き込めません。");

// The program's path as one argument of an Exec key: quoted when it holds a character the
// desktop entry format reserves, with `"`, `` ` ``, `$` and `\` escaped inside the quotes, then
// every `\` doubled again as the format's string escaping requires, and `%` written `%%`.
std::string ExecArgument(const std::string& path) {
  const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  const bool quoted = path.find_first_of(reserved) != std::string::npos;
  std::string argument = quoted ? "\"" : "";
  for (const char c : path) {
    if (c == '%') {
      argument += "%%";
      continue;
    }
    // Two backslashes go in front because the format's string unescaping halves them before the
    // quoting is read. The path /opt/a b/$x becomes "/opt/a b/\\$x", and a backslash in a path
    // comes out as four.
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += "\\\\";
    argument += c == '\\' ? std::string("\\\\") : std::string(1, c);
  }
  if (quoted) argument += '"';
  return argument;
}

bool SaysSkipped(const std::string& line) {
  return line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false";
}

}  // namespace

std::string AutostartEntryPath() {
  const std::string config = UserConfigHome();
  // Joined without a separator, so the config home has to end in a slash.
  return config.empty() ? "" : config + "autostart/tidewell.desktop";
}

bool IsAutostartOn() {
  const std::string path = AutostartEntryPath();
  if (path.empty() || !FileExists(path)) return false;
  std::ifstream entry(path);
  std::string line;
  while (std::getline(entry, line)) {
    if (SaysSkipped(Trim(line))) return false;
  }
  return true;
}

void SetAutostart(bool on, const std::string& executable) {
  const std::string path = AutostartEntryPath();
  if (path.empty()) Fail(Tr(kNoHomeText));
  InStep(Tr(kCannotWrite, {path}), [&] {
    std::error_code ec;
    if (!on) {
      // Removing an entry that is not there sets no error, so switching off twice succeeds.
      std::filesystem::remove(path, ec);
      if (ec) RaiseError(ErrorNumberFromErrno(ec.value()));
      return;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) RaiseError(ErrorNumberFromErrno(ec.value()));
    // Truncating replaces an old entry whole, so a Hidden=true line in it does not outlive
    // switching on.
    std::ofstream entry(path, std::ios::binary | std::ios::trunc);
    entry << AutostartEntryText(executable);
    // Closing flushes what is still buffered, so a full disk shows in the stream state tested
    // next; a test before the close could miss it.
    entry.close();
    if (!entry) RaiseError(kErrDeviceIo);
  });
}

std::string AutostartEntryText(const std::string& executable) {
  std::ostringstream text;
  text << "[Desktop Entry]\n"
       << "Type=Application\n"
       << "Name=" << kProductName << "\n"
       << "Comment=Receives the popup information of subscribed web sites\n"
       << "Exec=" << ExecArgument(executable) << "\n"
       << "Icon=tidewell\n"
       << "Terminal=false\n"
       << "X-GNOME-Autostart-enabled=true\n";
  return text.str();
}

}  // namespace tdw
