#include "tools/record_json.h"

#include "core/globals.h"
#include "core/paths.h"

namespace tdw::tool {

nlohmann::json SiteEntryJson(const SiteEntry& entry) {
  return {{"name", entry.name},
          {"address", entry.address},
          {"noProxy", entry.noProxy},
          {"urlFollow", entry.urlFollow},
          {"excluded", entry.excluded},
          {"lastModified", entry.lastModified},
          {"pluginName", entry.pluginName}};
}

nlohmann::json OptionSetJson(const OptionSet& options) {
  return {{"startMinimized", options.startMinimized},
          {"useProxy", options.useProxy},
          {"useWav", options.useWav},
          {"proxyAddress", options.proxyAddress},
          {"proxyPort", options.proxyPort},
          {"reloadTime", options.reloadTime},
          {"wavFile", options.wavFile},
          {"popupDialog", options.popupDialog}};
}

nlohmann::json PopupInfoJson(const PopupInfo& record) {
  return {{"Version", record.Version},
          {"SiteName", record.SiteName},
          {"AdminEMail", record.AdminEMail},
          {"Subject", record.Subject},
          {"UpdateDateTime", record.UpdateDateTime},
          {"UpdateCount", record.UpdateCount},
          {"URL", record.URL},
          {"UpdateURL", record.UpdateURL},
          {"SendURL", record.SendURL},
          {"SendFile", record.SendFile},
          {"Body", record.Body},
          {"Kind", record.Kind}};
}

void UseDataDir(const std::string& dir) {
  DataDir = dir;
  AddDirSep(DataDir);
}

}  // namespace tdw::tool
