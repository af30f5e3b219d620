/*
 * Takes the place of the user interface while a command runs the program's operations: each
 * overridden call prints its JSON before it returns, so the output follows the order of the calls.
 * No call waits for a user, and a message that asks something gets its answer straight away.
 * Nothing is stored between calls.
 */
#include "tools/recording_platform.h"

#include "tools/tool_command.h"

namespace tdw::tool {

namespace {

// The style as the printed events give it: the number of its buttons plus that of its icon.
int StyleNumber(MessageStyle style) {
  switch (style) {
    case MessageStyle::kOk: return 0;
    case MessageStyle::kStop: return 16;
    case MessageStyle::kYesNoCancel: return 35;
    case MessageStyle::kYesNo: return 36;
    case MessageStyle::kExclamation: return 48;
    case MessageStyle::kInformation: return 64;
  }
  return 0;
}

}  // namespace

MessageAnswer RecordingPlatform::MessageBox(const std::string& prompt, MessageStyle style,
                                            const std::string&) {
  PrintOrderedJsonLine({{"event", "message"}, {"text", prompt}, {"style", StyleNumber(style)}});
  // kYesNoCancel gets No as well, not Cancel; the other styles get OK.
  const bool question = style == MessageStyle::kYesNo || style == MessageStyle::kYesNoCancel;
  return question ? MessageAnswer::kNo : MessageAnswer::kOk;
}

void RecordingPlatform::PlaySound(const std::string& path) {
  PrintOrderedJsonLine({{"event", "sound"}, {"path", path}});
}

void RecordingPlatform::ReplaceSiteLines(const std::vector<SiteLine>& lines) {
  for (const SiteLine& line : lines) {
    PrintOrderedJsonLine({{"event", "line"}, {"site", line.index}, {"text", line.text}});
  }
}

void RecordingPlatform::ShowPopup(const PopupInfo& r, int32_t site,
                                  const std::vector<uint64_t>& unshown) {
  nlohmann::ordered_json event = {{"event", "popup"}, {"site", site}};
  // The key is left out when the list is empty; with three entries it reads 3, their number and
  // not their values.
  if (!unshown.empty()) event["moreArrived"] = unshown.size();
  event.update(PopupInfoJson(r));
  PrintOrderedJsonLine(event);
}

}  // namespace tdw::tool
