// Paths and the program's folders. Paths use "/"; every folder path ends with "/".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/ui_text.h"

namespace tdw {

// Joins trimmed parts so that every non-empty part ends with "/". The first non-empty part keeps a
// leading "/" (an absolute path stays absolute); each later part loses one leading "/".
std::string JoinPath(std::initializer_list<std::string_view> parts);

// Appends "/" (after dropping trailing spaces) unless the trimmed path already ends with one.
void AddDirSep(std::string& path);

// The folder as a message names it, without the "/" that ends it ("/" itself stays).
std::string FolderName(std::string_view folder);

// $XDG_DATA_HOME, else $HOME/.local/share, ending with "/"; "" when neither is known.
std::string CommonFilesDir();

// The text before its last "."; "" when it holds no ".".
std::string StripExtension(std::string_view text);

// The running executable's full path, and its folder, ending with "/".
std::string ProgramPath();
std::string ProgramDir();
// The executable's file name without its extension.
std::string ProgramName();

bool FileExists(const std::string& path);
bool DirExists(const std::string& path);

// %1 is the folder, %2 the reason.
inline constexpr UiText kTextCannotCreateFolder = TDW_TEXT("Paths", "%1が作成できません。\r\n(%2)");

// Creates the folder unless it exists, and any missing folder above it (an installed copy's data
// folder lies deep in the user's data home, which may not exist yet). A failure names the folder
// and the reason: a folder the user may not write to is the usual cause.
void MakeFolder(const std::string& path);

// The longest file name, in bytes, that the file system of `folder` takes in it; NAME_MAX when it
// does not say. User-interface thread only.
size_t FileNameLimit(const std::string& folder);

}  // namespace tdw
