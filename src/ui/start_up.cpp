#include "ui/start_up.h"

#include <cstdint>
#include <exception>

#include "client/arrivals.h"
#include "client/plugin_discovery.h"
#include "client/sign_ins.h"
#include "client/start_up_loading.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/program_folders.h"
#include "storage/option_store.h"
#include "storage/popup_settings.h"
#include "storage/side_file.h"
#include "storage/site_store.h"
#include "ui/frm_option.h"
#include "ui/frm_site_list.h"
#include "ui/qt_platform.h"

namespace tdw {

namespace {

constexpr int32_t kFirstPollTickMilliseconds = 3000;

// Options that cannot be used are entered anew in the first-run dialog, after the message that
// says why; options a first run never confirmed, without one. Options whose WAV file is gone are
// kept: true, and the options dialog opens on them once the window is up.
bool LoadOptions() {
  const StoredOptionsCheck check = LoadStoredOptions();
  if (check.wavFileMissing) return true;
  if (check.neverConfirmed) {
    SetUpOptionStore();
    return false;
  }
  if (check.fault.empty()) return false;
  ShowMessage(check.fault, MessageStyle::kStop);
  SetUpOptionStore();
  return false;
}

}  // namespace

void SetUpOptionStore() {
  CreateOptionStore();
  Options.popupDialog = true;
  frmOption::RunFirstRun();
}

bool PrepareDataFolder() {
  try {
    if (DataDir.empty()) Fail(Tr(kNoHomeText));
    MakeFolder(DataDir);
    MakeFolder(JoinPath({DataDir, kPluginMarkerFolder}));
    return true;
  } catch (const std::exception& failure) {
    ShowError(failure);
    return false;
  }
}

bool RunStartUp(QtPlatform& platform) {
  bool wavFileMissing = false;
  try {
    // Under the data folder's lock: no other copy is writing what is repaired.
    RepairDataFolder();
    RemoveTemporarySideFile(DataDir + kPopupSettingsFileName);
    PopupOptions = ReadPopupSettings();
    if (!StoreExists(kSiteStoreHeader, kSiteStoreArchive)) CreateSiteStore();
    if (!StoreExists(kOptionStoreHeader, kOptionStoreArchive)) SetUpOptionStore();
    wavFileMissing = LoadOptions();

    platform.SiteList().AddTrayIcon();
  } catch (const std::exception& failure) {
    ShowError(failure);
    return false;
  }
  try {
    frmSiteList& window = platform.SiteList();
    LoadSites();
    LoadArrivals(ArrivalFiles::kTidy);
    LoadSignIns();
    ExcludeSitesWhosePluginDoesNotLoad();
    DiscoverPlugins();
    window.SetPopupOption(Options.popupDialog);
    platform.SetPollInterval(kFirstPollTickMilliseconds);
    if (!Options.startMinimized) window.show();
    window.update();
  } catch (const std::exception& failure) {
    ShowError(failure);
  }
  if (wavFileMissing) {
    platform.SiteList().OpenOptionDialog();
    frmOption::Open()->MarkFirstFault();
  }
  return true;
}

}  // namespace tdw
