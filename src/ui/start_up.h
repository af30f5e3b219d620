// The start-up sequence of the client, from the data folder to the shown site list window, and
// the first-run set-up of the option store. The single-instance test comes before it (main).
// User-interface thread only; QApplication must exist and `platform` be installed.
#pragma once

#include <string>

namespace tdw {

class QtPlatform;

// Runs the sequence for the program in `programDir` (ending with "/"). False when the process
// must end (after the message): a failure before the tray icon was added leaves nothing to reach
// the program by. True when the program goes on in the event loop, also after a later failure.
bool RunStartUp(QtPlatform& platform, const std::string& programDir);

// Makes the option store anew and returns when the first-run options dialog has saved it.
void SetUpOptionStore();

}  // namespace tdw
