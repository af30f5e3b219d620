// What the site dialog does with its boxes, without the window: checking them, and saving them
// into SiteTable row `site`, the site store, the site's message files and the site list line.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "client/site_settings.h"

namespace tdw {

// The dialog's boxes; a flag is set while its box is ticked.
struct SiteForm {
  bool addMode = false;      // the name box is hidden
  std::string name;          // txtSiteName
  std::string address;       // txtSiteURL
  std::string lastModified;  // txtLastUpdate
  std::string pluginName;    // txtPlugin
  bool urlFollow = false;    // chkReloadURL
  bool excluded = false;     // chkRMFlag
  bool noProxy = false;      // chkUseProxy
  // The name the site's own document gives it (a feed's title): a site added without one takes it
  // as a site takes the name its first arrival announces, instead of a temporary name.
  std::string announcedName;
  // The second page: the site's own interval, sound, announcing and alert rule. Its nameByUser is
  // set when the user changes the name.
  SiteSettings settings;
};

enum class SiteFormField { kNone, kName, kAddress, kAlertRule };

// The first failing check shows its message (kStop); returns the box to focus, kNone when
// every check passed. The built-in site's name and address are not checked: they are not taken.
// An alert rule whose regular expression cannot be used is refused last.
SiteFormField ValidateSite(const SiteForm& form, int32_t site);

// False, after a message that says why (kStop), for a new or changed address that no check could
// ever ask: another scheme than http and https, no host, a port outside 1 to 65535, a malformed
// host. A site keeps the address it is stored with, and the built-in site's is not the user's.
bool AddressCanBeAsked(const SiteForm& form, int32_t site);

// Stores the form as site `site` (SiteTable grows to hold it), and its settings
// (client/site_settings.h) for the site's address. A new name moves the site's
// message files; adding creates them, the site named by form.announcedName when it has one. The
// built-in site takes only its excluded and no-proxy flags.
// Failures are shown by ShowError and give false, and a failed rename leaves the site under its old
// name. form.name receives the name the site got when the name box should show it (a " #" suffix, a
// temporary name).
bool SaveSiteEntry(SiteForm& form, int32_t site);

// Replaces site `site`'s list line, or appends it when the list ends before it, with the date of
// its last posting, and gives it the mark and tool tip of its fetch status. A failure is shown by
// ShowError and gives false.
bool RebuildSiteLine(int32_t site);

}  // namespace tdw
