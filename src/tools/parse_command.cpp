// tdwtool parse FILE: a popup information file as subscribers read it, one JSON line per posting.
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_error.h"
#include "core/cp932.h"
#include "core/records.h"
#include "retrieval/popup_info_parser.h"
#include "tools/tool_command.h"

namespace tdw::tool {

namespace {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path + "が開けません。");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail(path + "が読めません。");
  return bytes;
}

}  // namespace

void RunParse(const std::vector<std::string>& args) {
  const std::string document = Cp932Decode(ReadFileBytes(args[0]));
  std::string_view text = document;
  while (!text.empty()) {
    PopupInfo record;
    ParsePopupInfo(text, record);
    PrintOrderedJsonLine(PopupInfoJson(record));
  }
}

}  // namespace tdw::tool
