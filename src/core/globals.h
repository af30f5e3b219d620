// The program-wide state. Everything here lives as long as the process and is touched only on the
// user-interface thread. Tests reset it with ResetGlobals().
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/arrival.h"
#include "core/records.h"
#include "core/sign_in.h"

namespace tdw {

// Row i is site number i: the same number as its list line and its site store record.
extern std::vector<SiteEntry> SiteTable;
// The number of the site with this address: what names a site across event turns, in which the
// removal of another site renumbers the rows. nullopt when no site has it.
std::optional<int32_t> SiteWithAddress(const std::string& address);
// The number of the site with this name (the name its history files bear); nullopt when none.
std::optional<int32_t> SiteWithName(const std::string& name);
extern OptionSet Options;
extern PopupSettings PopupOptions;
extern HeldAnnouncements Held;
extern std::string DataDir;    // ends with "/"
extern std::string PluginDir;  // ends with "/"
// The plugins installed with the program, looked for after those of PluginDir; ends with "/".
extern std::string ProgramPluginDir;
// The sign-ins of the run (client/sign_ins.h), by "site " + origin or "proxy " + host:port.
extern std::map<std::string, SignIn> SignIns;
// The user was told this run that no secret service keeps passwords.
extern bool NoSecretServiceTold;
// What each site's runs stored and whether the user has seen it (client/arrivals.h), by site name:
// the name its history files bear.
extern std::map<std::string, SiteArrivals> Arrivals;

inline constexpr const char* kProductName = "Tidewell Client";

// "1.14" for version 1.1.4: major "." minor and revision run together.
std::string VersionText();

// Back to the state of a freshly started process.
void ResetGlobals();

}  // namespace tdw
