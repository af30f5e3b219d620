// Which local file a posting's sent file may open on the desktop. The name comes from a document a
// site publishes, and the desktop's opener runs whatever it takes for a program (a launcher, a
// script, an executable, an installer package): only an existing regular file that the desktop
// shows, never one that it runs, is handed over. Reads the file system; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tdw {

struct OpenableFile {
  // The file itself, its folders' and its own links followed: the path to show and to open.
  std::string path;
  // "" when it may be opened; otherwise why not, in the user's words.
  std::string refusal;
};

// Judges a local file named as an absolute path ("/…") or a file URL without a host
// ("file:///…", percent-escapes decoded). Refused: a name that does not lead to an existing
// regular file (a folder, a device, a pipe), a file with an execute permission, a launcher
// (".desktop"), a script, a program or an installer by its name or by its first bytes, and a file
// that cannot be read.
OpenableFile CheckOpenableFile(std::string_view target);

}  // namespace tdw
