// The start-up sequence of the client, from the data folder to the shown site list window, and
// the first-run set-up of the option store. The folders and the single-instance test come before
// it (main).
// User-interface thread only; QApplication must exist and `platform` be installed.
#pragma once

#include <string>

namespace tdw {

class QtPlatform;

// Makes the data folder DataDir and its "Plugin" folder when they are missing. False after the
// error message when that fails: the program cannot run without them.
bool PrepareDataFolder();

// Runs the sequence from the site store on, DataDir prepared and its lock held. False when the
// process must end (after the message): a failure before the tray icon was added leaves nothing
// to reach the program by. True when the program goes on in the event loop, also after a later
// failure.
bool RunStartUp(QtPlatform& platform);

// Makes the option store anew and returns when the first-run options dialog has saved it.
void SetUpOptionStore();

}  // namespace tdw
