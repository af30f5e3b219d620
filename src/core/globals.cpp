/*
 * Holds the program-wide state and finds a site's current row in it by address or by name. A row
 * number is good only until SiteTable changes, so it is looked up again rather than kept.
 */
#include "core/globals.h"

#include <algorithm>

#include "core/build_settings.h"

namespace tdw {

std::vector<SiteEntry> SiteTable;
OptionSet Options;
PopupSettings PopupOptions;
HeldAnnouncements Held;
std::string DataDir;
std::string PluginDir;
std::string ProgramPluginDir;
std::map<std::string, SignIn> SignIns;
bool NoSecretServiceTold = false;
std::map<std::string, SiteArrivals> Arrivals;

// Compares exactly, case included, and gives the first match when several rows share the address.
std::optional<int32_t> SiteWithAddress(const std::string& address) {
  const auto found = std::find_if(SiteTable.begin(), SiteTable.end(),
                                  [&](const SiteEntry& e) { return e.address == address; });
  if (found == SiteTable.end()) return std::nullopt;
  return static_cast<int32_t>(found - SiteTable.begin());
}

std::optional<int32_t> SiteWithName(const std::string& name) {
  const auto found = std::find_if(SiteTable.begin(), SiteTable.end(),
                                  [&](const SiteEntry& e) { return e.name == name; });
  if (found == SiteTable.end()) return std::nullopt;
  return static_cast<int32_t>(found - SiteTable.begin());
}

std::string VersionText() {
  return std::to_string(TDW_VERSION_MAJOR) + "." + std::to_string(TDW_VERSION_MINOR) +
         std::to_string(TDW_VERSION_PATCH);
}

// Each variable defined above needs its line here: one left out would carry its value from one
// test into the next. Assigning a newly made object also brings back the defaults its type
// declares.
void ResetGlobals() {
  SiteTable.clear();
  Options = OptionSet{};
  PopupOptions = PopupSettings{};
  Held = HeldAnnouncements{};
  DataDir.clear();
  PluginDir.clear();
  ProgramPluginDir.clear();
  SignIns.clear();
  NoSecretServiceTold = false;
  Arrivals.clear();
}

}  // namespace tdw
