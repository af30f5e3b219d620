#include "client/poll_scheduler.h"
#include "client/start_up_loading.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/platform.h"
#include "net/curl_easy.h"
#include "storage/option_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "tools/record_json.h"
#include "tools/tool_command.h"

namespace tdw::tool {

namespace {

// Prints what the program would show, in order, and shows nothing. Questions are answered No.
class RecordingPlatform : public Platform {
 public:
  int16_t MessageBox(const std::string& prompt, int16_t style, const std::string&) override {
    PrintOrderedJsonLine({{"event", "message"}, {"text", prompt}, {"style", style}});
    const bool question = style == kStyleYesNo || style == kStyleYesNoCancel;
    return question ? kAnswerNo : kAnswerOk;
  }
  void DoEvents() override {}
  void BusyPointer(bool) override {}
  void ShellOpen(const std::string&) override {}
  void PlaySound(const std::string& path) override {
    PrintOrderedJsonLine({{"event", "sound"}, {"path", path}});
  }
  void AppendSiteLine(const std::string&) override { ++lines_; }
  void ReplaceSiteLine(int32_t index, const std::string& text) override {
    PrintOrderedJsonLine({{"event", "line"}, {"site", index}, {"text", text}});
  }
  void RemoveSiteLine(int32_t) override { --lines_; }
  int32_t SiteLineCount() override { return lines_; }
  void ClearSiteLines() override { lines_ = 0; }
  void ShowPopup(const PopupInfo& r, int32_t site, int32_t moreArrived) override {
    nlohmann::ordered_json event = {{"event", "popup"}, {"site", site}};
    if (moreArrived > 0) event["moreArrived"] = moreArrived;
    event.update(PopupInfoJson(r));
    PrintOrderedJsonLine(event);
  }
  void HistoryChanged(int32_t) override {}
  void SetPollInterval(int32_t) override {}
  void ResetPollTicks() override {}
  bool IsWindowOpen(intptr_t) override { return false; }
  int32_t OpenWindowCount() override { return 0; }
  void CloseOtherWindows() override {}

 private:
  int32_t lines_ = 0;
};

// Installs the platform for as long as it lives, so that no error leaves it installed.
class InstalledPlatform {
 public:
  explicit InstalledPlatform(Platform& platform) { InstallPlatform(&platform); }
  ~InstalledPlatform() { InstallPlatform(nullptr); }
  InstalledPlatform(const InstalledPlatform&) = delete;
  InstalledPlatform& operator=(const InstalledPlatform&) = delete;
};

// A folder the program would start in anew (no site store) holds nothing to poll: the tool's own
// failure, not a message.
void RequireSiteStore() {
  for (const char* file : {kSiteStoreHeader, kSiteStoreArchive}) {
    if (!FileExists(DataDir + file)) Fail(DataDir + file + kTextNotFound);
  }
}

// Options the program would not start with (it would ask for new ones) end the check; without an
// option store the defaults hold: no proxy, no sound. A WAV file that is gone only means silence.
void LoadOptions() {
  if (!StoreExists(kOptionStoreHeader, kOptionStoreArchive)) return;
  const StoredOptionsCheck check = LoadStoredOptions();
  if (!check.fault.empty()) Fail(check.fault);
}

}  // namespace

// tdwtool check [DIR]; declared in tool_commands.cpp. Plugin sites are served by the plugins the
// client beside the tool would load.
void RunCheck(const std::vector<std::string>&) {
  RequireSiteStore();
  LoadOptions();

  InitInternetLibrary();
  RecordingPlatform platform;
  const InstalledPlatform installed(platform);
  LoadSites();
  PollAllSites(0);
}

}  // namespace tdw::tool
