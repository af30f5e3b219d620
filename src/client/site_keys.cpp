#include "client/site_keys.h"

#include <set>

#include "client/site_settings.h"
#include "client/site_status.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "storage/side_file.h"

namespace tdw {

namespace {

constexpr const SiteKeyedFile* kSiteKeyedFiles[] = {&kSiteSettingsFile, &kSiteStatusFile};

}  // namespace

void CarrySiteKeys(const std::string& from, const std::string& to) {
  if (from == to) return;
  for (const SiteKeyedFile* file : kSiteKeyedFiles) {
    SiteKeyedLines lines = ReadSiteKeyedFile(*file);
    const auto found = lines.find(from);
    if (found == lines.end()) continue;
    lines[to] = found->second;
    WriteSiteKeyedFile(*file, lines);
  }
}

void ForgetSiteKeys(const std::string& address) {
  for (const SiteKeyedFile* file : kSiteKeyedFiles) {
    SiteKeyedLines lines = ReadSiteKeyedFile(*file);
    if (lines.erase(address) == 0) continue;
    try {
      WriteSiteKeyedFile(*file, lines);
    } catch (const AppError&) {
      // Dropped with the next write once no site has the address.
    }
  }
}

void RemoveTemporarySiteKeyedFiles() {
  for (const SiteKeyedFile* file : kSiteKeyedFiles) {
    RemoveTemporarySideFile(SiteKeyedFilePath(*file));
  }
}

void DropUnsubscribed(SiteKeyedLines& lines) {
  std::set<std::string> subscribed;
  for (const SiteEntry& site : SiteTable) subscribed.insert(site.address);
  std::erase_if(lines, [&](const auto& line) { return subscribed.count(line.first) == 0; });
}

}  // namespace tdw
