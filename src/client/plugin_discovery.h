// Offering newly installed plugins at start-up, and subscribing to the site a plugin stands for.
// A marker file per plugin in DataDir + "Plugin/" remembers that the user has been asked.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace tdw {

inline constexpr const char* kPluginQuestion = "新しいプラグインが見つかりました。登録しますか。";
// The folder of DataDir that holds the marker files.
inline constexpr const char* kPluginMarkerFolder = "Plugin";

// DataDir + "Plugin/" + pluginName + ".CHK".
std::string PluginMarkerPath(const std::string& pluginName);

// Asks about every plugin file in PluginDir that has no marker and serves no site yet, registers
// it on Yes and writes its marker whatever the answer. Failures pass up to start-up, which shows
// them and ends there; a plugin that failed to register gets no marker.
void DiscoverPlugins();

// Adds the plugin's site as site `site` (the current number of sites), after the user agreed to
// close the popup and history windows; returns false when the user kept them.
bool RegisterPlugin(int32_t site, const std::string& fileName);

}  // namespace tdw
