#include "client/poll_scheduler.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/platform.h"
#include "net/curl_easy.h"
#include "storage/message_store.h"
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
  void ShowPopup(const PopupInfo& r, int32_t site) override {
    nlohmann::ordered_json event = {{"event", "popup"}, {"site", site}};
    event.update(PopupInfoJson(r));
    PrintOrderedJsonLine(event);
  }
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

// The sites in site number order, as start-up reads them: deleted records wait at the end, and a
// record that cannot be read is reported and keeps its place as an excluded row, so that the site
// numbers of the records after it stay their record numbers.
void LoadSites() {
  // Bounded by the index, since a damaged header fails every read.
  const int32_t count = EntryCount(kSiteStoreHeader);
  for (int32_t n = 0; n < count; ++n) {
    SiteEntry entry;
    int16_t result = 0;
    try {
      result = ReadSite(entry, n);
    } catch (...) {
      ShowError();
      SiteEntry unreadable;
      unreadable.excluded = 1;
      SiteTable.push_back(unreadable);
      continue;
    }
    if (result == -2) break;
    if (result == 0) SiteTable.push_back(entry);
  }
}

// As start-up does: a site with either message file missing gets both anew; a failure is
// reported and the poll goes on.
void CreateMissingMessageFiles() {
  for (size_t site = 0; site < SiteTable.size(); ++site) {
    const auto s = static_cast<int32_t>(site);
    const std::string header = MessageFileName(kMessageHeaderTemplate, s);
    const std::string archive = MessageFileName(kMessageArchiveTemplate, s);
    if (FileExists(DataDir + header) && FileExists(DataDir + archive)) continue;
    try {
      CreateStoreFile(archive);
      CreateStoreFile(header);
    } catch (...) {
      ShowError();
    }
  }
}

void LoadOptions() {
  if (!FileExists(DataDir + kOptionStoreHeader)) return;  // the defaults: no proxy, no sound
  if (ReadOptions(Options) != 0) Fail(kOptionSettingsDamagedText);
}

}  // namespace

// tdwtool check [DIR]; declared in tool_commands.cpp. Plugin sites are served by the plugins the
// client beside the tool would load.
void RunCheck(const std::vector<std::string>&) {
  // Without a site store nothing can be polled: that is the tool's own failure, not a message.
  if (!FileExists(DataDir + kSiteStoreHeader))
    Fail(DataDir + kSiteStoreHeader + "が見つかりません。");
  LoadOptions();

  InitInternetLibrary();
  RecordingPlatform platform;
  const InstalledPlatform installed(platform);
  LoadSites();
  CreateMissingMessageFiles();
  ErrorContext.clear();
  PollAllSites(0);
}

}  // namespace tdw::tool
