// What a user set for one site beyond its specified record: its own poll interval, its sound, how
// its postings are announced, its alert rule, and whether its name is the user's own. Kept in the
// data folder's TDWSITESET.TXT (docs/site-files-format.md), keyed by the site's address and
// following its address changes (client/site_keys.h); a site without a line has the defaults.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "storage/site_keyed_file.h"

namespace tdw {

inline constexpr SiteKeyedFile kSiteSettingsFile{"TDWSITESET.TXT", "Tidewell site settings 1"};

// The longest interval a site may be given: a day.
inline constexpr int32_t kLongestSiteIntervalMinutes = 24 * 60;

enum class SiteSound {
  kGlobal,   // the options' WAV file, when the options play one
  kOwnFile,  // the site's own WAV file (SiteSettings::soundFile)
  kNone,     // no sound
};

enum class SiteAnnounce {
  kPopup,        // postings and notices open their windows (as the options say for a timer run)
  kHistoryOnly,  // postings go to the history without a window or a sound; notices still open
  kMuted,        // nothing opens or sounds, notices included: the history and the list tell
};

enum class AlertMode {
  kAll,            // every new posting is announced
  kOnlyMatching,   // only postings that match are announced
  kNeverMatching,  // postings that match are not announced
};

enum class AlertSyntax { kWords, kRegex };

struct AlertRule {
  AlertMode mode = AlertMode::kAll;
  AlertSyntax syntax = AlertSyntax::kWords;
  // Words: separated by blanks (full-width ones too) or line breaks; a posting matches when its
  // subject or text holds any of them. Regex: a regular expression (PCRE2) searched in the subject
  // and in the text.
  std::string text;
  // A posting the rule keeps from being announced is stored all the same; false drops it.
  bool storeHeldBack = true;

  bool operator==(const AlertRule&) const = default;
};

struct SiteSettings {
  int32_t intervalMinutes = 0;  // 0: the options' reload time
  SiteSound sound = SiteSound::kGlobal;
  std::string soundFile;  // kOwnFile's WAV file
  SiteAnnounce announce = SiteAnnounce::kPopup;
  AlertRule alert;
  // The site's name was typed or changed by the user: a feed's title never replaces it.
  bool nameByUser = false;

  bool operator==(const SiteSettings&) const = default;
};

using SiteSettingsTable = std::map<std::string, SiteSettings>;  // by site address

// The words the file and tdwtool give each choice ("global", "popup", "only", "regex", …).
const char* WordOf(SiteSound sound);
const char* WordOf(SiteAnnounce announce);
const char* WordOf(AlertMode mode);
const char* WordOf(AlertSyntax syntax);

// Every site's settings that are not the defaults; what cannot be read is left out.
SiteSettingsTable ReadSiteSettings();
// The settings of the site with this address from `table`: the defaults when it has none.
SiteSettings SettingsIn(const SiteSettingsTable& table, const std::string& address);
// The settings of the site with this address, read from the file.
SiteSettings SiteSettingsOf(const std::string& address);

// Keeps `settings` for the site with this address (the defaults remove its line), dropping the
// lines of addresses no site of SiteTable has. A failure raises AppError whose text names the
// file; nothing is changed then.
void KeepSiteSettings(const std::string& address, const SiteSettings& settings);

}  // namespace tdw
