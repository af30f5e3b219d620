#include "client/plugin_discovery.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "client/other_windows.h"
#include "client/site_files.h"
#include "client/site_list_line.h"
#include "core/app_error.h"
#include "core/cp932.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/text.h"
#include "net/web_address.h"
#include "plugins/plugin_object.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"

namespace tdw {

namespace {

bool ServesSite(const std::string& pluginName) {
  const std::string wanted = AsciiLower(pluginName);
  return std::any_of(SiteTable.begin(), SiteTable.end(), [&](const SiteEntry& entry) {
    return AsciiLower(entry.pluginName) == wanted;
  });
}

void WriteMarker(const std::string& pluginName) {
  const std::string path = PluginMarkerPath(pluginName);
  InStep(Tr(kTextCannotOpen, {path}), [&] {
    std::ofstream marker(path, std::ios::binary | std::ios::trunc);
    if (!marker) RaiseError(kErrPathAccess);
  });
}

// A "/" would lead the site's message files out of the data folder; such a name takes the form
// the site's first posting would rename it to. A character the site store cannot hold goes, so
// that the message files bear the name the store gives back. A name whose message files exist
// already belongs to another site: sharing them would mix both histories, so it takes the lowest
// free number.
std::string SiteNameFor(const std::string& offered) {
  const std::string storable = DropNonCp932(offered);
  return FreeSiteName(storable.find('/') == std::string::npos ? storable
                                                              : StripInvalidFileChars(storable));
}

// The site the plugin stands for, not yet stored; nullopt when the plugin cannot be loaded or
// fails to name its site, which the user is told.
std::optional<SiteEntry> SiteOfPlugin(const std::string& pluginName) {
  try {
    PluginObject plugin(pluginName);
    SiteEntry entry;
    entry.name = SiteNameFor(plugin.SiteName());
    entry.address = StorableAddress(NormalizeSiteURL(plugin.SiteURL()));
    entry.urlFollow = true;
    entry.pluginName = pluginName;
    return entry;
  } catch (const AppError& e) {
    ShowMessage(pluginName + "\r\n" + Tr(kPluginNotRegisteredText) + "\r\n" + e.description,
                MessageStyle::kStop);
    return std::nullopt;
  }
}

// The loader's reason when the plugin does not load; nullopt when it does.
std::optional<std::string> PluginLoadFailure(const std::string& pluginName) {
  try {
    const PluginObject probe(pluginName);
    return std::nullopt;
  } catch (const AppError& e) {
    return e.description;
  }
}

}  // namespace

std::string PluginMarkerPath(const std::string& pluginName) {
  return DataDir + kPluginMarkerFolder + "/" + pluginName + ".CHK";
}

void DiscoverPlugins() {
  for (const std::string& fileName : PluginFileNames()) {
    const std::string pluginName = StripExtension(fileName);
    if (FileExists(PluginMarkerPath(pluginName))) continue;
    if (ServesSite(pluginName)) continue;
    if (ShowMessage(pluginName + "\r\n" + Tr(kPluginQuestion), MessageStyle::kYesNo) ==
        MessageAnswer::kYes) {
      RegisterPlugin(CurrentPlatform().SiteLineCount(), fileName);
    }
    WriteMarker(pluginName);
  }
}

bool RegisterPlugin(int32_t site, const std::string& fileName) {
  if (!AgreeToCloseOtherWindows(kCloseWindowsToAdd)) return false;
  const std::optional<SiteEntry> offered = SiteOfPlugin(StripExtension(fileName));
  if (!offered) return false;
  const SiteEntry& entry = *offered;
  SiteTable.resize(static_cast<size_t>(site) + 1);
  SiteTable[static_cast<size_t>(site)] = entry;
  // A site the store did not take leaves the table too.
  OnFailure([&] { WriteSite(entry, site); }, [] { SiteTable.pop_back(); });
  const std::string line = SiteListLine(entry, "");
  Platform& platform = CurrentPlatform();
  // A stored site has its line, whatever becomes of its files: rows and lines stay numbered alike.
  OnFailure([&] { EnsureMessageFiles(site); }, [&] { platform.AppendSiteLine(line); });
  platform.AppendSiteLine(line);
  return true;
}

void ExcludeSitesWhosePluginDoesNotLoad() {
  for (size_t i = 0; i < SiteTable.size(); ++i) {
    SiteEntry& site = SiteTable[i];
    if (site.pluginName.empty() || site.excluded) continue;
    const std::optional<std::string> failure = PluginLoadFailure(site.pluginName);
    if (!failure) continue;
    const auto number = static_cast<int32_t>(i);
    site.excluded = true;
    WriteSite(site, number);
    RefreshSiteLine(number, LastPostingDate(number));
    ShowMessage(
        site.name + "\r\n" + Tr(kPluginSiteExcludedText, {site.pluginName}) + "\r\n" + *failure,
        MessageStyle::kStop);
  }
}

}  // namespace tdw
