// SIGTERM (what a logout or shutdown sends) and SIGINT end the program as its end command does:
// the tray icon is removed, then the process ends with status 0.
#pragma once

namespace tdw {

class QtPlatform;

// Call once, on the user-interface thread, before start-up runs; `platform` must live as long as
// the process.
void EndOnTerminationSignals(QtPlatform& platform);

}  // namespace tdw
