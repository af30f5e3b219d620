#include "core/program_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/build_settings.h"
#include "core/globals.h"
#include "core/paths.h"

namespace tdw {

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// $HOME, else the home folder of the user's account; "" when neither is known.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (IsAbsolute(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      !IsAbsolute(found->pw_dir)) {
    return "";
  }
  return found->pw_dir;
}

// The XDG base folder named by `variable`, else `underHome` in the home folder. A relative value
// of the variable is ignored, as the XDG base directory rules require.
std::string XdgHome(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  if (IsAbsolute(value)) return JoinPath({value});
  const std::string home = HomeFolder();
  return home.empty() ? "" : JoinPath({home, underHome});
}

// `relative` (a build setting) taken from the program folder, ending with "/".
std::string BesideProgram(const std::string& programDir, const char* relative) {
  const std::filesystem::path path = std::filesystem::path(programDir) / relative;
  return JoinPath({path.lexically_normal().string()});
}

// A folder under the user's data home, "" when no home is known.
std::string InUserDataHome(const char* folder) {
  const std::string home = UserDataHome();
  return home.empty() ? "" : JoinPath({home, folder});
}

}  // namespace

bool IsWritableFolder(const std::string& folder) {
  return DirExists(folder) && access(folder.c_str(), W_OK) == 0;
}

std::string UserDataHome() { return XdgHome("XDG_DATA_HOME", ".local/share"); }

std::string UserConfigHome() { return XdgHome("XDG_CONFIG_HOME", ".config"); }

std::string UserStateHome() { return XdgHome("XDG_STATE_HOME", ".local/state"); }

bool IsInstalledCopy(const std::string& programDir) { return !IsWritableFolder(programDir); }

std::string DataDirOf(const std::string& programDir) {
  if (!IsInstalledCopy(programDir)) return JoinPath({programDir, "dat"});
  return InUserDataHome("tidewell/dat");
}

std::string PluginDirOf(const std::string& programDir) {
  if (!IsInstalledCopy(programDir)) return JoinPath({CommonFilesDir(), "TidewellCrientPlugin"});
  return InUserDataHome("tidewell/plugins");
}

std::string ProgramPluginDirOf(const std::string& programDir) {
  return BesideProgram(programDir, TDW_INSTALLED_PLUGIN_DIR);
}

std::string ArrivalSoundOf(const std::string& programDir) {
  std::string beside = JoinPath({programDir}) + kArrivalSoundFileName;
  if (FileExists(beside)) return beside;
  return BesideProgram(programDir, TDW_INSTALLED_SOUND_DIR) + kArrivalSoundFileName;
}

std::string TranslationsDirOf(const std::string& programDir) {
  std::string beside = JoinPath({programDir, "translations"});
  if (DirExists(beside)) return beside;
  return JoinPath({BesideProgram(programDir, TDW_INSTALLED_SOUND_DIR), "translations"});
}

void UseProgramFolders(const std::string& programDir) {
  DataDir = DataDirOf(programDir);
  PluginDir = PluginDirOf(programDir);
  ProgramPluginDir = ProgramPluginDirOf(programDir);
}

}  // namespace tdw
