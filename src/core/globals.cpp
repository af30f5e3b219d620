#include "core/globals.h"

#include <algorithm>

#include "core/build_settings.h"
#include "core/cp932.h"

namespace tdw {

std::vector<SiteEntry> SiteTable;
OptionSet Options;
std::string DataDir;
std::string PluginDir;
std::string ProgramPluginDir;
NotifyIconData TrayIconData;

std::optional<int32_t> SiteWithAddress(const std::string& address) {
  const auto found = std::find_if(SiteTable.begin(), SiteTable.end(),
                                  [&](const SiteEntry& e) { return e.address == address; });
  if (found == SiteTable.end()) return std::nullopt;
  return static_cast<int32_t>(found - SiteTable.begin());
}

void FillTrayIconData(uint32_t window, uint32_t icon) {
  TrayIconData = NotifyIconData{};
  TrayIconData.size = 89;
  TrayIconData.window = window;
  TrayIconData.iconId = 1;
  TrayIconData.flags = 7;  // message + icon + tip
  TrayIconData.callbackMessage = 0x0200;
  TrayIconData.icon = icon;
  const std::string tip = Cp932Encode(std::string(kProductName) + " " + VersionText());
  const size_t used = std::min(tip.size(), TrayIconData.tip.size() - 1);
  std::copy_n(tip.begin(), used, TrayIconData.tip.begin());
}

std::string VersionText() {
  return std::to_string(TDW_VERSION_MAJOR) + "." + std::to_string(TDW_VERSION_MINOR) +
         std::to_string(TDW_VERSION_PATCH);
}

void ResetGlobals() {
  SiteTable.clear();
  Options = OptionSet{};
  DataDir.clear();
  PluginDir.clear();
  ProgramPluginDir.clear();
  TrayIconData = NotifyIconData{};
}

}  // namespace tdw
