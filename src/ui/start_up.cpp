#include "ui/start_up.h"

#include <cstdint>
#include <filesystem>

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

// An installed copy's data folder lies deep in the user's data home, which may not exist yet.
void MakeFolder(const std::string& path) {
  if (DirExists(path)) return;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) RaiseError(ErrorNumberFromErrno(ec.value()));
}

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
