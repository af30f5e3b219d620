#include "core/openable_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/text.h"
#include "core/ui_text.h"

namespace tdw {

namespace {

constexpr std::string_view kLocalFileUrl = "file:///";

// The endings the desktop's opener (or a program it hands the file to) runs or installs rather
// than shows: launchers, shell and interpreter scripts, programs, Java and Windows programs run
// through Java or Wine, and packages that an installer opens.
constexpr std::string_view kRunnableEndings[] = {
    ".desktop", ".kdelnk",     ".sh",          ".bash", ".csh", ".ksh",  ".zsh",   ".fish",
    ".command", ".run",        ".bin",         ".py",   ".pyc", ".pyo",  ".pyw",   ".pl",
    ".rb",      ".php",        ".lua",         ".tcl",  ".jar", ".jnlp", ".class", ".exe",
    ".com",     ".bat",        ".cmd",         ".msi",  ".scr", ".pif",  ".ps1",   ".vbs",
    ".vbe",     ".wsf",        ".lnk",         ".reg",  ".deb", ".rpm",  ".snap",  ".appimage",
    ".flatpak", ".flatpakref", ".flatpakrepo",
};

// The first bytes by which the desktop knows a program or a script whatever its name.
constexpr std::string_view kRunnableStarts[] = {
    "#!",  // a script for the interpreter it names
    "\x7f"
    "ELF",               // a Linux program or library
    "MZ",                // a Windows program
    "\xca\xfe\xba\xbe",  // a Java class
};

// A launcher's group header, which the desktop reads as a launcher whatever the file's name.
constexpr std::string_view kLauncherGroups[] = {"[Desktop Entry]", "[KDE Desktop Entry]",
                                                "[Desktop Action"};

// How much of a file is read to tell what it is.
constexpr std::streamsize kHeadBytes = 4096;

constexpr UiText kTextNotFound = TDW_TEXT("OpenableFile", "このファイルは見つかりません。");
constexpr UiText kTextNotAFile = TDW_TEXT(
    "OpenableFile", "通常のファイルではないため開けません (フォルダーや特殊なファイルです)。");
constexpr UiText kTextRunnable = TDW_TEXT(
    "OpenableFile", "このファイルはプログラムとして実行される種類のファイルのため開けません。");
constexpr UiText kTextUnreadable =
    TDW_TEXT("OpenableFile", "このファイルは読み取れないため開けません。");

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path a file URL names; nothing when an escape is broken or stands for a control character,
// which no path the user could mean holds.
std::optional<std::string> PathOfFileUrl(std::string_view url) {
  const std::string_view escaped = url.substr(kLocalFileUrl.size() - 1);  // from its "/"
  std::string path;
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '%') {
      path += escaped[i];
      continue;
    }
    const int high = i + 2 < escaped.size() ? HexValue(escaped[i + 1]) : -1;
    const int low = high < 0 ? -1 : HexValue(escaped[i + 2]);
    if (low < 0) return std::nullopt;
    const int byte = high * 16 + low;
    if (byte < 0x20 || byte == 0x7f) return std::nullopt;
    path += static_cast<char>(byte);
    i += 2;
  }
  return path;
}

bool HasRunnableEnding(const std::filesystem::path& path) {
  const std::string name = AsciiLower(path.filename().string());
  return std::any_of(std::begin(kRunnableEndings), std::end(kRunnableEndings),
                     [&name](std::string_view ending) { return name.ends_with(ending); });
}

bool IsLauncherText(std::string_view head) {
  return std::any_of(std::begin(kLauncherGroups), std::end(kLauncherGroups),
                     [head](std::string_view group) {
                       for (size_t at = head.find(group); at != std::string_view::npos;
                            at = head.find(group, at + 1)) {
                         if (at == 0 || head[at - 1] == '\n') return true;
                       }
                       return false;
                     });
}

bool IsRunnableContent(std::string_view head) {
  return IsLauncherText(head) ||
         std::any_of(std::begin(kRunnableStarts), std::end(kRunnableStarts),
                     [head](std::string_view start) { return head.starts_with(start); });
}

// The first bytes of the file; nothing when it cannot be read.
std::optional<std::string> HeadOf(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string head(static_cast<size_t>(kHeadBytes), '\0');
  file.read(head.data(), kHeadBytes);
  if (file.bad()) return std::nullopt;
  head.resize(static_cast<size_t>(file.gcount()));
  return head;
}

bool AnyoneMayExecute(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 &&
         (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// Why the file `named` leads to must not be opened; nothing when it may be.
std::optional<UiText> RefusalOf(const std::filesystem::path& named,
                                const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return kTextNotAFile;
  if (HasRunnableEnding(named) || HasRunnableEnding(file) || AnyoneMayExecute(file)) {
    return kTextRunnable;
  }
  const std::optional<std::string> head = HeadOf(file);
  if (!head) return kTextUnreadable;
  if (IsRunnableContent(*head)) return kTextRunnable;
  return std::nullopt;
}

}  // namespace

OpenableFile CheckOpenableFile(std::string_view target) {
  const std::optional<std::string> named = StartsWithNoCase(target, kLocalFileUrl)
                                               ? PathOfFileUrl(target)
                                               : std::optional<std::string>(target);
  if (!named || named->find('\0') != std::string::npos) return {"", Tr(kTextNotFound)};
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(*named, error);
  if (error) return {"", Tr(kTextNotFound)};
  const std::optional<UiText> refusal = RefusalOf(*named, file);
  return {file.string(), refusal ? Tr(*refusal) : ""};
}

}  // namespace tdw
