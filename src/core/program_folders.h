// Where a copy of the program keeps its data, looks for plugins and finds its arrival sound,
// worked out from the folder its executable lies in (docs/folders.md). A copy whose folder its
// user may write (unpacked or built in the user's own folder) keeps its data beside itself; an
// installed copy, whose folder belongs to the system, keeps each user's data in that user's data
// home. The user's environment is read when these are called.
#pragma once

#include <string>

#include "core/ui_text.h"

namespace tdw {

inline constexpr const char* kArrivalSoundFileName = "Tidewell.wav";
// Why a folder in the user's home cannot be named: the user has no home known.
inline constexpr UiText kNoHomeText =
    TDW_TEXT("ProgramFolders", "ホームフォルダが分かりません。(HOME が設定されていません)");

// True when `folder` exists and the user may create files in it.
bool IsWritableFolder(const std::string& folder);

// The user's data home ($XDG_DATA_HOME when absolute, else $HOME/.local/share, else the home of
// the user's account) and config home (the same with $XDG_CONFIG_HOME and .config), ending with
// "/"; "" when no home is known at all.
std::string UserDataHome();
std::string UserConfigHome();
// The user's state home: $XDG_STATE_HOME when absolute, else $HOME/.local/state (the same rule).
std::string UserStateHome();

// False for a copy whose program folder (ending with "/") its user may write.
bool IsInstalledCopy(const std::string& programDir);

// The data folder: programDir + "dat/", or the user's data home + "tidewell/dat/" for an
// installed copy ("" when no home is known).
std::string DataDirOf(const std::string& programDir);
// The user's plugin folder: the Common Files folder + "TidewellCrientPlugin/", or the user's data
// home + "tidewell/plugins/" for an installed copy.
std::string PluginDirOf(const std::string& programDir);
// The plugins installed with the program: <prefix>/lib/tidewell/plugins/ for a program in
// <prefix>/bin/.
std::string ProgramPluginDirOf(const std::string& programDir);
// The arrival sound the first run offers: "Tidewell.wav" beside the program when it is there,
// else the one installed with it in <prefix>/share/tidewell/.
std::string ArrivalSoundOf(const std::string& programDir);

// The folder of the program's translations (tidewell_*.qm): "translations/" beside the program when
// it is there (a build tree), else the one installed with it in <prefix>/share/tidewell/.
std::string TranslationsDirOf(const std::string& programDir);

// DataDir, PluginDir and ProgramPluginDir for the program in `programDir`.
void UseProgramFolders(const std::string& programDir);

}  // namespace tdw
