#include "tools/recording_platform.h"

#include "tools/tool_command.h"

namespace tdw::tool {

int16_t RecordingPlatform::MessageBox(const std::string& prompt, int16_t style,
                                      const std::string&) {
  PrintOrderedJsonLine({{"event", "message"}, {"text", prompt}, {"style", style}});
  const bool question = style == kStyleYesNo || style == kStyleYesNoCancel;
  return question ? kAnswerNo : kAnswerOk;
}

void RecordingPlatform::PlaySound(const std::string& path) {
  PrintOrderedJsonLine({{"event", "sound"}, {"path", path}});
}

void RecordingPlatform::ReplaceSiteLines(const std::vector<SiteLine>& lines) {
  for (const SiteLine& line : lines) {
    PrintOrderedJsonLine({{"event", "line"}, {"site", line.index}, {"text", line.text}});
  }
}

void RecordingPlatform::ShowPopup(const PopupInfo& r, int32_t site, int32_t moreArrived) {
  nlohmann::ordered_json event = {{"event", "popup"}, {"site", site}};
  if (moreArrived > 0) event["moreArrived"] = moreArrived;
  event.update(PopupInfoJson(r));
  PrintOrderedJsonLine(event);
}

}  // namespace tdw::tool
