/*
 * Turns the lines of the site settings file into SiteSettings and back. Reading goes from
 * ReadSiteKeyedFile through SettingsFrom, writing from FieldsOf to WriteSiteKeyedFile, and both
 * index the fields by the same enum. A site with the defaults needs no line: SettingsIn supplies
 * them for an absent address, and KeepSiteSettings erases the line. Nothing is cached here, so
 * SiteSettingsOf reads the file at each call.
 */
#include "client/site_settings.h"

#include <string_view>
#include <vector>

#include "client/site_keys.h"
#include "core/text.h"

namespace tdw {

namespace {

// The fields of a line after its address, in this order.
enum Field : size_t {
  // Position alone identifies a field, so a new one goes just before kFieldCount; anywhere else it
  // would shift the meaning of lines already written.
  kInterval,
  kSound,
  kSoundFile,
  kAnnounce,
  kAlertMode,
  kAlertSyntax,
  kAlertText,
  kStoreHeldBack,
  kNameByUser,
  kFieldCount,
};

constexpr FieldWord<SiteSound> kSoundWords[] = {
    {SiteSound::kGlobal, "global"}, {SiteSound::kOwnFile, "file"}, {SiteSound::kNone, "none"}};
constexpr FieldWord<SiteAnnounce> kAnnounceWords[] = {{SiteAnnounce::kPopup, "popup"},
                                                      {SiteAnnounce::kHistoryOnly, "history"},
                                                      {SiteAnnounce::kMuted, "muted"}};
constexpr FieldWord<AlertMode> kModeWords[] = {{AlertMode::kAll, "all"},
                                               {AlertMode::kOnlyMatching, "only"},
                                               {AlertMode::kNeverMatching, "never"}};
constexpr FieldWord<AlertSyntax> kSyntaxWords[] = {{AlertSyntax::kWords, "words"},
                                                   {AlertSyntax::kRegex, "regex"}};

// Text that is empty, longer than five characters or refused by IsDigits gives 0, the options'
// reload time. The length check keeps stoi at 99999 or below, so it cannot overflow; "2000" comes
// back as 1440.
int32_t IntervalOf(const std::string& text) {
  if (text.empty() || text.size() > 5 || !IsDigits(text, false)) return 0;
  const int32_t minutes = std::stoi(text);
  return minutes > kLongestSiteIntervalMinutes ? kLongestSiteIntervalMinutes : minutes;
}

SiteSettings SettingsFrom(std::vector<std::string> fields) {
  // A short line gets empty fields up to the full count, so every index below is in bounds;
  // surplus fields are dropped.
  fields.resize(kFieldCount);
  SiteSettings settings;
  settings.intervalMinutes = IntervalOf(fields[kInterval]);
  settings.sound = ValueOf(kSoundWords, fields[kSound]);
  settings.soundFile = fields[kSoundFile];
  settings.announce = ValueOf(kAnnounceWords, fields[kAnnounce]);
  settings.alert.mode = ValueOf(kModeWords, fields[kAlertMode]);
  settings.alert.syntax = ValueOf(kSyntaxWords, fields[kAlertSyntax]);
  settings.alert.text = fields[kAlertText];
  // Only "0" turns storing off and only "1" marks the name as the user's, so an empty field gives
  // the struct's default in both cases.
  settings.alert.storeHeldBack = fields[kStoreHeldBack] != "0";
  settings.nameByUser = fields[kNameByUser] == "1";
  return settings;
}

std::vector<std::string> FieldsOf(const SiteSettings& settings) {
  std::vector<std::string> fields(kFieldCount);
  fields[kInterval] = std::to_string(settings.intervalMinutes);
  fields[kSound] = WordOf(kSoundWords, settings.sound);
  fields[kSoundFile] = settings.soundFile;
  fields[kAnnounce] = WordOf(kAnnounceWords, settings.announce);
  fields[kAlertMode] = WordOf(kModeWords, settings.alert.mode);
  fields[kAlertSyntax] = WordOf(kSyntaxWords, settings.alert.syntax);
  fields[kAlertText] = settings.alert.text;
  fields[kStoreHeldBack] = settings.alert.storeHeldBack ? "1" : "0";
  fields[kNameByUser] = settings.nameByUser ? "1" : "0";
  return fields;
}

}  // namespace

const char* WordOf(SiteSound sound) { return WordOf(kSoundWords, sound); }
const char* WordOf(SiteAnnounce announce) { return WordOf(kAnnounceWords, announce); }
const char* WordOf(AlertMode mode) { return WordOf(kModeWords, mode); }
const char* WordOf(AlertSyntax syntax) { return WordOf(kSyntaxWords, syntax); }

SiteSettingsTable ReadSiteSettings() {
  SiteSettingsTable table;
  for (auto& [address, fields] : ReadSiteKeyedFile(kSiteSettingsFile)) {
    SiteSettings settings = SettingsFrom(std::move(fields));
    if (settings != SiteSettings{}) table.emplace(address, std::move(settings));
  }
  return table;
}

SiteSettings SettingsIn(const SiteSettingsTable& table, const std::string& address) {
  const auto found = table.find(address);
  return found == table.end() ? SiteSettings{} : found->second;
}

SiteSettings SiteSettingsOf(const std::string& address) {
  return SettingsIn(ReadSiteSettings(), address);
}

void KeepSiteSettings(const std::string& address, const SiteSettings& settings) {
  SiteKeyedLines lines = ReadSiteKeyedFile(kSiteSettingsFile);
  const SiteKeyedLines before = lines;
  if (settings == SiteSettings{}) {
    lines.erase(address);
  } else {
    lines[address] = FieldsOf(settings);
  }
  // This also takes the line just set if no site in SiteTable has the address, so the site must be
  // there first.
  DropUnsubscribed(lines);
  // The comparison saves a write when neither the settings nor the dropping changed a line.
  if (lines != before) WriteSiteKeyedFile(kSiteSettingsFile, lines);
}

}  // namespace tdw
