// The encoding of a document that names none and is no UTF-8 text, guessed from its bytes among
// the few that such documents are written in (docs/feeds.md, "Encodings"). Any thread.
#pragma once

#include <string_view>

namespace tdw {

// One of the iconv names "CP932", "EUC-JP-MS", "ISO-2022-JP" and "WINDOWS-1252", or "UTF-8" for a
// text that uchardet takes for UTF-8 in spite of its broken sequences.
std::string_view GuessEncoding(std::string_view bytes);

}  // namespace tdw
