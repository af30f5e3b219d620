#include "client/site_commands.h"

#include <optional>
#include <string>

#include "client/arrivals.h"
#include "client/history_commands.h"
#include "client/other_windows.h"
#include "client/site_keys.h"
#include "client/site_rename.h"
#include "core/app_error.h"
#include "core/desktop_target.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "storage/message_store.h"
#include "storage/site_store.h"

namespace tdw {

namespace {

constexpr UiText kNoHomePage = TDW_TEXT("SiteCommands", "ホームページの情報がありません。");
constexpr UiText kNoAdminMail = TDW_TEXT("SiteCommands", "管理者のemailｱﾄﾞﾚｽの情報がありません。");
constexpr UiText kConfirmRemove = TDW_TEXT("SiteCommands", "サイトデータを削除してよろしいですか?");

// Opens `field` of the newest record that reads, whatever its kind.
void OpenRecordText(int32_t site, std::string PopupInfo::*field, DesktopUse use,
                    UiText missingText) {
  RunUserCommand([&] {
    const std::optional<NumberedMessage> newest = NewestMessage(site, MessageKinds::kAny);
    const std::string target = newest ? newest->record.*field : std::string();
    if (target.empty()) {
      ShowMessage(Tr(missingText), MessageStyle::kOk);
    } else {
      OpenOnDesktop(target, use);
    }
  });
}

// Whether record `site` of the site store holds SiteTable row `site`.
bool StoreHoldsSite(int32_t site) {
  try {
    SiteEntry probe;
    return ReadSite(probe, site) == 0 && probe == SiteTable[static_cast<size_t>(site)];
  } catch (const AppError&) {
    return false;  // unreadable: not known to hold the site
  }
}

void RemoveSiteRow(int32_t site) {
  Platform& platform = CurrentPlatform();
  SiteTable.erase(SiteTable.begin() + site);
  const int32_t lines = platform.SiteLineCount();
  if (lines > 0) SiteTable.resize(static_cast<size_t>(lines - 1));
  platform.RemoveSiteLine(site);
}

}  // namespace

bool RefuseBuiltInSite(int32_t site) {
  if (site != 0) return false;
  ShowMessage(Tr(kBuiltInSiteRefusal), MessageStyle::kStop);
  return true;
}

void OpenHomePage(int32_t site) {
  OpenRecordText(site, &PopupInfo::URL, DesktopUse::kWebAddress, kNoHomePage);
}

void SendMailToAdmin(int32_t site) {
  OpenRecordText(site, &PopupInfo::AdminEMail, DesktopUse::kMailAddress, kNoAdminMail);
}

void RemoveSite(int32_t site) {
  if (RefuseBuiltInSite(site)) return;
  RunUserCommand([&] {
    if (ShowMessage(Tr(kConfirmRemove), MessageStyle::kYesNo) != MessageAnswer::kYes) return;
    if (!AgreeToCloseOtherWindows(kCloseWindowsToRemove)) return;
    // The sites after it are numbered anew.
    const HistoryChangeNotice notice(kEverySite);
    BusyPointerOn();
    // A run's rename under way ends first: the files' other names would outlive the site.
    FinishRenameOf(site);
    const bool storedBefore = StoreHoldsSite(site);
    const std::string name = SiteTable.at(static_cast<size_t>(site)).name;
    const std::string address = SiteTable.at(static_cast<size_t>(site)).address;
    OnFailure([&] { DeleteSite(site); },
              [&] {
                // A message file that cannot be deleted fails after the record has left the store.
                if (storedBefore && !StoreHoldsSite(site)) {
                  RemoveSiteRow(site);
                  ForgetSiteArrivals(name);
                }
              });
    RemoveSiteRow(site);
    ForgetSiteArrivals(name);
    // A site added later at the same address starts afresh.
    ForgetSiteKeys(address);
    BusyPointerOff();
  });
}

}  // namespace tdw
