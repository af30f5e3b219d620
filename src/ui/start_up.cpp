#include "ui/start_up.h"

#include <cstdint>

#include "client/plugin_discovery.h"
#include "client/start_up_loading.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/program_folders.h"
#include "storage/option_store.h"
#include "storage/site_store.h"
#include "ui/frm_option.h"
#include "ui/frm_site_list.h"
#include "ui/qt_platform.h"

namespace tdw {

namespace {

constexpr int32_t kFirstPollTickMilliseconds = 3000;

void LoadOptions() {
  const std::string fault = LoadStoredOptions();
  if (fault.empty()) return;
  ShowMessage(fault, kStyleStop);
  SetUpOptionStore();
}

}  // namespace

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
    MakeFolder(JoinPath({DataDir, kPluginMarkerFolder}));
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
    LoadSites();
    DiscoverPlugins();
    window.SetPopupOption(Options.popupDialog == 1);
    platform.SetPollInterval(kFirstPollTickMilliseconds);
    if (Options.startMinimized != 1) window.show();
    window.update();
  } catch (...) {
    ShowError();
  }
  return true;
}

}  // namespace tdw
