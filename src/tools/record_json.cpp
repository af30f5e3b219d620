/*
 * Builds the JSON objects from brace lists of key and value pairs, which ordered_json keeps in the
 * order written here.
 */
#include "tools/record_json.h"

namespace tdw::tool {

nlohmann::ordered_json SiteEntryJson(const SiteEntry& entry) {
  return {{"name", entry.name},
          {"address", entry.address},
          {"noProxy", entry.noProxy},
          {"urlFollow", entry.urlFollow},
          {"excluded", entry.excluded},
          {"lastModified", entry.lastModified},
          {"pluginName", entry.pluginName}};
}

// RunOptions merges these keys into a line that already holds "result", so a key of that name here
// would overwrite the read's status.
nlohmann::ordered_json OptionSetJson(const OptionSet& options) {
  return {{"startMinimized", options.startMinimized},
          {"useProxy", options.useProxy},
          {"useWav", options.useWav},
          {"proxyAddress", options.proxyAddress},
          {"proxyPort", options.proxyPort},
          {"reloadTime", options.reloadTime},
          {"wavFile", options.wavFile},
          {"popupDialog", options.popupDialog}};
}

}  // namespace tdw::tool
