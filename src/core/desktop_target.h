// What the program hands to the desktop (Platform::ShellOpen). The texts come from documents the
// sites publish, so each is checked against what its field is for before it leaves the program:
// no text that the opener would take as an option of its own, no scheme the field is not for.
// Every caller of ShellOpen goes through OpenOnDesktop. User-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tdw {

enum class DesktopUse {
  // A home page, a sent address, the maker's page: http or https; a text without a scheme is an
  // http address, as a stored site address is.
  kWebAddress,
  // An administrator's address: the bare mail address (a leading "mailto:" is dropped), never
  // one with a "?" part or anything else that would make mailto: carry headers or attachments.
  kMailAddress,
  // A file a posting sends: a local file (an absolute path or a file: URL), or an http or https
  // address given with its scheme.
  kSentFile,
};

// The text the desktop is given for `text` used as `use`, blanks at both ends trimmed; nullopt
// when it must not be opened. A result never starts with "-" and never holds a control character.
std::optional<std::string> DesktopTarget(std::string_view text, DesktopUse use);

// Hands the text to the desktop when DesktopTarget allows it; otherwise tells the user that it
// cannot be opened (style 48) and opens nothing. A sent file on this machine opens only when
// CheckOpenableFile (core/openable_file.h) allows the file itself and the user, shown its full
// path, agrees; the desktop then gets that path.
void OpenOnDesktop(std::string_view text, DesktopUse use);

}  // namespace tdw
