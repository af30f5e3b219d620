// Offering newly installed plugins at start-up, and subscribing to the site a plugin stands for.
// A marker file per plugin in DataDir + "Plugin/" remembers that the user has been asked.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/ui_text.h"

namespace tdw {

inline constexpr UiText kPluginQuestion =
    TDW_TEXT("PluginDiscovery", "新しいプラグインが見つかりました。登録しますか。");
inline constexpr UiText kPluginNotRegisteredText =
    TDW_TEXT("PluginDiscovery", "プラグインを読み込めないため、登録しませんでした。");
// %1 is the plugin's name.
inline constexpr UiText kPluginSiteExcludedText =
    TDW_TEXT("PluginDiscovery",
             "%1のプラグインを読み込めないため、このサイトは新着確認を行わない設定にしました。");
// The folder of DataDir that holds the marker files.
inline constexpr const char* kPluginMarkerFolder = "Plugin";

// DataDir + "Plugin/" + pluginName + ".CHK".
std::string PluginMarkerPath(const std::string& pluginName);

// Asks about every plugin file in PluginDir that has no marker and serves no site yet, registers
// it on Yes and writes its marker whatever the answer, also when the plugin could not be loaded:
// that is said once, and start-up goes on without it. Other failures (the stores) pass up to
// start-up, which shows them and ends there.
void DiscoverPlugins();

// Adds the plugin's site as site `site` (the current number of sites), after the user agreed to
// close the popup and history windows; returns false when the user kept them, and when the plugin
// could not be loaded or would not name its site (after telling the user why).
bool RegisterPlugin(int32_t site, const std::string& fileName);

// Every polled site whose plugin does not load any more (the file gone, damaged or replaced by
// one without its class) would end every poll with the loader's error: it stays, excluded and so
// written, and the user is told once for each. Store failures pass up.
void ExcludeSitesWhosePluginDoesNotLoad();

}  // namespace tdw
