#include "ui/start_up.h"

#include <QCheckBox>

#include <cstdint>
#include <filesystem>

#include "client/plugin_discovery.h"
#include "client/site_list_line.h"
#include "core/app_error.h"
#include "core/build_settings.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/program_folders.h"
#include "core/utf8.h"
#include "storage/message_store.h"
#include "storage/option_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "ui/frm_option.h"
#include "ui/frm_site_list.h"
#include "ui/qt_platform.h"

namespace tdw {

namespace {

constexpr int32_t kFirstPollTickMilliseconds = 3000;

// An installed copy's data folder lies deep in the user's data home, which may not exist yet.
void MakeFolder(const std::string& path) {
  if (DirExists(path)) return;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) RaiseError(ErrorNumberFromErrno(ec.value()));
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

// Read, check, and on any trouble the message and a new first-run set-up.
void LoadOptions() {
  int16_t result = 0;
  try {
    result = ReadOptions(Options);
    CheckStoredOptions();
  } catch (...) {
    // The failing step's own text; a failed read is not followed by a check that would clear it.
    ShowMessage(ErrorContext, kStyleStop);
    SetUpOptionStore();
    return;
  }
  if (result != 0) {
    ShowMessage(kOptionSettingsDamagedText, kStyleStop);
    SetUpOptionStore();
  }
}

// Both message files of site i, made anew when either is missing.
void EnsureMessageFiles(int32_t i) {
  const std::string header = MessageFileName(kMessageHeaderTemplate, i);
  const std::string archive = MessageFileName(kMessageArchiveTemplate, i);
  if (FileExists(DataDir + header) && FileExists(DataDir + archive)) return;
  CreateStoreFile(archive);
  CreateStoreFile(header);
}

// The list line of row i, its message files made when missing. On a failure the site still gets
// a line (with a blank date), so that line i stays the line of row i.
void AppendSiteLineOf(Platform& platform, int32_t i) {
  const SiteEntry& site = SiteTable[static_cast<size_t>(i)];
  try {
    EnsureMessageFiles(i);
    const std::string date(Utf8Left(LastUpdateDate(i), 10));
    platform.AppendSiteLine(SiteListLine(site.name, site.address, date, site.excluded));
  } catch (...) {
    ShowError();
    platform.AppendSiteLine(SiteListLine(site.name, site.address, "", site.excluded));
  }
}

// A site header that does not hold whole index entries fails every read alike, and no read
// would ever report the end of the store: one message is enough.
bool SiteHeaderHoldsWholeEntries() {
  try {
    return (StoreFileSize(kSiteStoreHeader) - kStoreHeaderSize) % kIndexEntrySize == 0;
  } catch (...) {
    return false;
  }
}

// Every live site record into SiteTable and the list, in record order. A record that cannot be
// read keeps its place as an excluded row without name or address, so that row, line and record
// numbers stay equal for the sites after it and no later write lands on another site's record.
void ReadSites(Platform& platform) {
  SiteTable.clear();
  for (int32_t k = 0;; ++k) {
    SiteEntry entry;
    int16_t result = 0;
    try {
      result = ReadSite(entry, k);
    } catch (...) {
      ShowError();
      if (!SiteHeaderHoldsWholeEntries()) break;
      SiteEntry unreadable;
      unreadable.excluded = 1;
      SiteTable.push_back(unreadable);
      platform.AppendSiteLine(SiteListLine("", "", "", unreadable.excluded));
      continue;
    }
    if (result == -2) break;
    if (result == -1) continue;
    SiteTable.push_back(entry);
    AppendSiteLineOf(platform, static_cast<int32_t>(SiteTable.size()) - 1);
  }
}

}  // namespace

SiteEntry BuiltInSite() {
  SiteEntry site;
  site.name = "たいどうぇるさぽーと";
  site.address = TDW_BUILTIN_SITE_ADDRESS;
  site.urlFollow = 1;
  return site;
}

void SetUpOptionStore() {
  CreateOptionStore();
  Options.popupDialog = 1;
  frmOption::RunFirstRun();
}

bool PrepareDataFolder() {
  try {
    ErrorContext.clear();
    if (DataDir.empty()) Fail(kNoHomeText);
    MakeFolder(DataDir);
    MakeFolder(JoinPath({DataDir, "Plugin"}));
    return true;
  } catch (...) {
    ShowError();
    return false;
  }
}

bool RunStartUp(QtPlatform& platform) {
  try {
    ErrorContext.clear();
    if (!StoreExists(kSiteStoreHeader, kSiteStoreArchive)) CreateSiteStore();
    if (!StoreExists(kOptionStoreHeader, kOptionStoreArchive)) SetUpOptionStore();
    LoadOptions();

    frmSiteList& window = platform.SiteList();
    FillTrayIconData(static_cast<uint32_t>(window.winId()), 1);
    window.AddTrayIcon();
  } catch (...) {
    ShowError();
    return false;
  }
  try {
    frmSiteList& window = platform.SiteList();
    platform.ClearSiteLines();
    ReadSites(platform);
    DiscoverPlugins();
    window.chkPopupDialog->setChecked(Options.popupDialog == 1);
    platform.SetPollInterval(kFirstPollTickMilliseconds);
    if (Options.startMinimized != 1) window.show();
    window.update();
  } catch (...) {
    ShowError();
  }
  return true;
}

}  // namespace tdw
