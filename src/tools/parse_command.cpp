// tdwtool parse FILE: a popup information file as subscribers read it, one JSON line per posting.
#include <string>
#include <string_view>
#include <vector>

#include "core/app_error.h"
#include "core/cp932.h"
#include "core/records.h"
#include "core/ui_text.h"
#include "formats/popup_info_parser.h"
#include "net/http_request.h"
#include "storage/record_store.h"
#include "tools/tool_command.h"

namespace tdw::tool {

void RunParse(const std::vector<std::string>& args) {
  const std::string bytes = ReadFileBytes(args[0]);
  // Subscribers refuse a longer file as a whole, so it has no postings to show.
  if (bytes.size() > kMaxBodyBytes) {
    Fail(Tr(TDW_TEXT("tdwtool", "%1は %2 バイトあります。購読者が読めるのは %3 バイトまでです。"),
            {args[0], std::to_string(bytes.size()), std::to_string(kMaxBodyBytes)}));
  }
  const std::string document = Cp932Decode(bytes);
  std::string_view text = document;
  while (!text.empty()) {
    PopupInfo record;
    ParsePopupInfo(text, record);
    PrintOrderedJsonLine(PopupInfoJson(record));
  }
}

}  // namespace tdw::tool
