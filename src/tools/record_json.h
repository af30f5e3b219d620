// The shared records as JSON objects for tdwtool, under their field names.
#pragma once

#include <nlohmann/json.hpp>

#include "core/records.h"

namespace tdw::tool {

nlohmann::json SiteEntryJson(const SiteEntry& entry);
nlohmann::json OptionSetJson(const OptionSet& options);
nlohmann::json PopupInfoJson(const PopupInfo& record);

// DataDir set to `dir`, ending with "/": the stores of the commands are read from there.
void UseDataDir(const std::string& dir);

}  // namespace tdw::tool
