#include "client/start_up_loading.h"

#include <cstdint>
#include <exception>

#include "client/built_in_site.h"
#include "client/history_damage.h"
#include "client/poll_scheduler.h"
#include "client/site_files.h"
#include "client/site_keys.h"
#include "client/site_list_line.h"
#include "client/site_settings.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/platform.h"
#include "storage/message_store.h"
#include "storage/option_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "storage/store_repair.h"
#include "storage/store_session.h"

namespace tdw {

namespace {

// The list line of row i, its message files made when missing. On a failure the site still gets
// a line (with a blank date), so that line i stays the line of row i. A history that cannot be
// read is set aside now, so that the user hears of it once, not again at the first check.
void AppendSiteLineOf(int32_t i, const SiteStatusTable& statuses,
                      const SiteSettingsTable& settings) {
  Platform& platform = CurrentPlatform();
  const SiteEntry& site = SiteTable[static_cast<size_t>(i)];
  try {
    EnsureMessageFiles(i);
  } catch (const std::exception& failure) {
    ShowError(failure);
    platform.AppendSiteLine(SiteListLine(site, ""));
    return;
  }
  try {
    platform.AppendSiteLine(SiteListLine(site, LastPostingDate(i, statuses)));
    RefreshSiteStatus(i, StatusIn(statuses, site.address),
                      IntervalSecondsOf(SettingsIn(settings, site.address)));
  } catch (const std::exception& failure) {
    ShowMessage(HistoryFailureText(i, failure), MessageStyle::kStop);
    platform.AppendSiteLine(SiteListLine(site, ""));
  }
}

void AppendUnreadableSite() {
  SiteEntry unreadable;
  unreadable.excluded = true;
  SiteTable.push_back(unreadable);
  CurrentPlatform().AppendSiteLine(SiteListLine(unreadable, ""));
}

// A site header that does not hold whole index entries fails every read alike, and no read
// would ever report the end of the store: one message is enough.
bool SiteHeaderHoldsWholeEntries() {
  try {
    return (StoreFileSize(kSiteStoreHeader) - kStoreHeaderSize) % kIndexEntrySize == 0;
  } catch (const AppError&) {
    return false;
  }
}

}  // namespace

void RepairDataFolder() {
  const StoreSession session;
  for (const StoreNames& store : StoresInDataDir()) {
    try {
      RepairStore(store);
    } catch (const std::exception& failure) {
      ShowError(failure);
    }
  }
  try {
    RemoveTemporaryStoreFiles();
    RemoveTemporarySiteKeyedFiles();
    if (StoreExists(kSiteStoreHeader, kSiteStoreArchive)) {
      SettleNewSiteFiles();
      RemoveStrayNames();
    }
    RemoveStraySideFiles();
  } catch (const std::exception& failure) {
    ShowError(failure);
  }
}

bool StoreExists(const char* header, const char* archive) {
  return FileExists(DataDir + header) && FileExists(DataDir + archive);
}

void CreateSiteStore() {
  CreateStoreFile(kSiteStoreHeader);
  CreateStoreFile(kSiteStoreArchive);
  SiteTable = {BuiltInSite()};
  WriteSite(SiteTable[0], 0);
}

StoredOptionsCheck LoadStoredOptions() {
  int16_t result = 0;
  try {
    StoredOptionFlags stored;
    result = ReadOptions(Options, stored);
    if (result == -2) return {"", false, true};
    CheckStoredOptions(Options, stored);
  } catch (const std::exception& failure) {
    // The WAV file is checked last: its text means that every other value passed.
    if (AsAppError(failure).text == Tr(kWavFileMissingText)) return {"", true};
    return {ErrorMessageText(failure), false};
  }
  return {result == 0 ? "" : Tr(kOptionSettingsDamagedText), false};
}

void LoadSites() {
  const StoreSession session;
  const SiteStatusTable statuses = ReadSiteStatus();
  const SiteSettingsTable settings = ReadSiteSettings();
  SiteTable.clear();
  CurrentPlatform().ClearSiteLines();
  for (int32_t k = 0;; ++k) {
    SiteEntry entry;
    int16_t result = 0;
    try {
      result = ReadSite(entry, k);
    } catch (const std::exception& failure) {
      ShowError(failure);
      if (!SiteHeaderHoldsWholeEntries()) break;
      AppendUnreadableSite();
      continue;
    }
    if (result == -2) break;
    if (result == -1) continue;
    SiteTable.push_back(entry);
    AppendSiteLineOf(static_cast<int32_t>(SiteTable.size()) - 1, statuses, settings);
  }
}

}  // namespace tdw
