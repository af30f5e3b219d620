#include "client/site_commands.h"

#include <optional>
#include <string>

#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"

namespace tdw {

namespace {

constexpr const char* kNoHomePage = "ホームページの情報がありません。";
constexpr const char* kNoAdminMail = "管理者のemailｱﾄﾞﾚｽの情報がありません。";
constexpr const char* kConfirmRemove = "サイトデータを削除してよろしいですか?";
constexpr const char* kCloseWindowsToRemove =
    "サイトを削除する為、全ての履歴とポップアップ情報とサイト情報のウインドウを閉じます。"
    "よろしいですか?";

// The newest message record that reads, whatever its kind.
std::optional<PopupInfo> LastReadableRecord(int32_t site) {
  const int32_t count = EntryCount(MessageFileName(kMessageHeaderTemplate, site));
  for (int32_t n = count - 1; n >= 0; --n) {
    PopupInfo record;
    if (ReadMessage(record, n, site) == 0) return record;
  }
  return std::nullopt;
}

void OpenRecordText(int32_t site, std::string PopupInfo::*field, const char* missingText) {
  RunUserCommand([&] {
    const std::optional<PopupInfo> record = LastReadableRecord(site);
    const std::string target = record ? (*record).*field : std::string();
    if (target.empty()) {
      ShowMessage(missingText, kStyleOk);
    } else {
      CurrentPlatform().ShellOpen(target);
    }
  });
}

// Whether record `site` of the site store holds SiteTable row `site`. Leaves ErrorContext as it
// found it, so that a failure being handled is still shown with its own text.
bool StoreHoldsSite(int32_t site) {
  const std::string context = ErrorContext;
  bool stored = false;
  try {
    SiteEntry probe;
    stored = ReadSite(probe, site) == 0 && probe == SiteTable[static_cast<size_t>(site)];
  } catch (...) {
    stored = false;  // unreadable: not known to hold the site
  }
  ErrorContext = context;
  return stored;
}

void RemoveSiteRow(int32_t site) {
  Platform& platform = CurrentPlatform();
  SiteTable.erase(SiteTable.begin() + site);
  const int32_t lines = platform.SiteLineCount();
  if (lines > 0) SiteTable.resize(static_cast<size_t>(lines - 1));
  platform.RemoveSiteLine(site);
}

bool CloseOtherWindowsForRemoval() {
  Platform& platform = CurrentPlatform();
  if (platform.OpenWindowCount() == 0) return true;
  if (ShowMessage(kCloseWindowsToRemove, kStyleYesNoCancel) != kAnswerYes) return false;
  platform.CloseOtherWindows();
  return true;
}

}  // namespace

bool RefuseBuiltInSite(int32_t site) {
  if (site != 0) return false;
  ShowMessage(kBuiltInSiteRefusal, kStyleStop);
  return true;
}

void OpenHomePage(int32_t site) { OpenRecordText(site, &PopupInfo::URL, kNoHomePage); }

void SendMailToAdmin(int32_t site) { OpenRecordText(site, &PopupInfo::AdminEMail, kNoAdminMail); }

void RemoveSite(int32_t site) {
  if (RefuseBuiltInSite(site)) return;
  RunUserCommand([&] {
    if (ShowMessage(kConfirmRemove, kStyleYesNo) != kAnswerYes) return;
    if (!CloseOtherWindowsForRemoval()) return;
    BusyPointerOn();
    const bool storedBefore = StoreHoldsSite(site);
    try {
      DeleteSite(site);
    } catch (...) {
      // A message file that cannot be deleted fails after the record has left the store.
      if (storedBefore && !StoreHoldsSite(site)) RemoveSiteRow(site);
      throw;
    }
    RemoveSiteRow(site);
    BusyPointerOff();
  });
}

}  // namespace tdw
