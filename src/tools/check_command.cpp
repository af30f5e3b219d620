#include "client/poll_scheduler.h"
#include "client/sign_ins.h"
#include "client/start_up_loading.h"
#include "core/app_error.h"
#include "core/platform.h"
#include "net/curl_easy.h"
#include "storage/option_store.h"
#include "tools/record_json.h"
#include "tools/recording_platform.h"
#include "tools/tool_command.h"

namespace tdw::tool {

namespace {

// Options the program would not start with (it would ask for new ones) end the check; without an
// option store, or with one a first run never confirmed, the defaults hold: no proxy, no sound. A
// WAV file that is gone only means silence.
void LoadOptions() {
  if (!StoreExists(kOptionStoreHeader, kOptionStoreArchive)) return;
  const StoredOptionsCheck check = LoadStoredOptions();
  if (!check.fault.empty()) Fail(check.fault);
}

}  // namespace

// tdwtool check [DIR]; declared in tool_commands.cpp. Plugin sites are served by the plugins the
// client beside the tool would load.
void RunCheck(const std::vector<std::string>&) {
  // Nothing to poll is the tool's own failure, not a message.
  RequireSiteStore();

  InitInternetLibrary();
  RecordingPlatform platform;
  const InstalledPlatform installed(platform);
  RepairDataFolder();
  LoadOptions();
  LoadSites();
  // No one is there to type a password that no secret service keeps: that site's sign-in fails.
  LoadSignIns();
  PollAllSites(RunOrigin::kUser);
}

}  // namespace tdw::tool
