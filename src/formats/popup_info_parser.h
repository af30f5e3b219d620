// Reads the popup information format (docs/popup-information-format.md): one posting at a time
// from the front of a site's decoded document. Pure function of its input; any thread.
#pragma once

#include <string_view>

#include "core/records.h"

namespace tdw {

// Parses the first posting of `text` into `record` (whose fields the caller passes empty; Body is
// appended to) and leaves in `text` the part after that posting's separator line, or an empty
// view when no further posting follows. The view points into the caller's buffer, which must
// outlive it. Parsing a document is linear in its size:
//
//   std::string_view text = document;
//   while (!text.empty()) { PopupInfo record; ParsePopupInfo(text, record); ... }
void ParsePopupInfo(std::string_view& text, PopupInfo& record);

}  // namespace tdw
