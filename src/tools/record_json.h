// Sites and options as JSON objects for tdwtool, under their field names in the record's order;
// PopupInfoJson is in tools/tool_command.h.
#pragma once

#include <nlohmann/json.hpp>

#include "core/records.h"

namespace tdw::tool {

nlohmann::ordered_json SiteEntryJson(const SiteEntry& entry);
nlohmann::ordered_json OptionSetJson(const OptionSet& options);

}  // namespace tdw::tool
