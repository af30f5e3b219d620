/*
 * Turns a site entry or an option record into a JSON object whose flags are 0 or 1 and whose other
 * fields go in as they are, for a command to merge into the line it has begun.
 */
#include "tools/record_json.h"

namespace tdw::tool {

namespace {

// A flag as the store writes it.
int StoredFlag(bool flag) { return flag ? 1 : 0; }

}  // namespace

nlohmann::ordered_json SiteEntryJson(const SiteEntry& entry) {
  // The caller merges this with update(), which overwrites equal keys, so "n" and "result" must
  // stay unused here.
  return {{"name", entry.name},
          {"address", entry.address},
          {"noProxy", StoredFlag(entry.noProxy)},
          {"urlFollow", StoredFlag(entry.urlFollow)},
          {"excluded", StoredFlag(entry.excluded)},
          {"lastModified", entry.lastModified},
          {"pluginName", entry.pluginName}};
}

nlohmann::ordered_json OptionSetJson(const OptionSet& options) {
  return {{"startMinimized", StoredFlag(options.startMinimized)},
          {"useProxy", StoredFlag(options.useProxy)},
          {"useWav", StoredFlag(options.useWav)},
          {"proxyAddress", options.proxyAddress},
          {"proxyPort", options.proxyPort},
          {"reloadTime", options.reloadTime},
          {"wavFile", options.wavFile},
          {"popupDialog", StoredFlag(options.popupDialog)}};
}

}  // namespace tdw::tool
