/*
 * Builds the folder paths the program works with and asks the file system about them. JoinPath and
 * AddDirSep keep the rule that a folder ends with "/", and CommonFilesDir and ProgramDir get their
 * last slash from them. Failed lookups come back as false, an empty string or a default, while
 * MakeFolder passes its failure to Fail.
 */
#include "core/paths.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "core/app_error.h"
#include "core/text.h"

namespace tdw {

std::string JoinPath(std::initializer_list<std::string_view> parts) {
  std::string result;
  for (std::string_view part : parts) {
    std::string p = Trim(part);
    if (p.empty()) continue;
    if (p.back() != '/') p += '/';
    // The result already ends with "/", so a later part sheds its own: "/home/u" and "/dat" give
    // "/home/u/dat/".
    if (!result.empty() && p.front() == '/') p.erase(0, 1);
    result += p;
  }
  return result;
}

void AddDirSep(std::string& path) {
  const std::string trimmed = Trim(path);
  if (!trimmed.empty() && trimmed.back() == '/') return;
  path = TrimRight(path) + "/";
}

std::string FolderName(std::string_view folder) {
  if (folder.size() > 1 && folder.ends_with('/')) folder.remove_suffix(1);
  return std::string(folder);
}

std::string CommonFilesDir() {
  std::string result;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg != nullptr && *xdg != '\0') {
    result = xdg;
  } else if (home != nullptr && *home != '\0') {
    result = std::string(home) + "/.local/share";
  }
  // AddDirSep would turn an empty path into "/", so "" skips it and keeps meaning that no folder
  // is known.
  if (!result.empty()) AddDirSep(result);
  return result;
}

std::string StripExtension(std::string_view text) {
  const size_t dot = text.rfind('.');
  return dot == std::string_view::npos ? "" : std::string(text.substr(0, dot));
}

namespace {

// The link names the running binary however it was started. A failed read gives an empty path, and
// ProgramDir then returns "".
std::filesystem::path ExecutablePath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

}  // namespace

std::string ProgramPath() { return ExecutablePath().string(); }

std::string ProgramDir() { return JoinPath({ExecutablePath().parent_path().string()}); }

std::string ProgramName() { return ExecutablePath().stem().string(); }

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool DirExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

void MakeFolder(const std::string& path) {
  if (DirExists(path)) return;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) {
    Fail(Tr(kTextCannotCreateFolder, {path, ErrorDescription(ErrorNumberFromErrno(ec.value()))}));
  }
}

size_t FileNameLimit(const std::string& folder) {
  // Asked of the file system (a statfs) once per folder: a rename asks it for every name tried.
  static std::map<std::string, size_t> known;
  const auto found = known.find(folder);
  if (found != known.end()) return found->second;
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  // -1 stands for an error as well as for no fixed limit. The fallback is not stored, so the next
  // call asks again.
  if (limit <= 0) return size_t{NAME_MAX};
  return known[folder] = static_cast<size_t>(limit);
}

}  // namespace tdw
