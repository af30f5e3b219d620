#include "client/site_form.h"

#include "client/alert_rule.h"
#include "client/built_in_site.h"
#include "client/history_commands.h"
#include "client/poll_scheduler.h"
#include "client/site_files.h"
#include "client/site_keys.h"
#include "client/site_list_line.h"
#include "client/site_rename.h"
#include "client/site_status.h"
#include "core/cp932.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/ui_text.h"
#include "net/web_address.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"

namespace tdw {

namespace {

constexpr UiText kInvalidNameText =
    TDW_TEXT("SiteForm", "サイト名には \\/:,;*?\"<>| の文字は使用できません。");
constexpr UiText kDuplicateAddressText =
    TDW_TEXT("SiteForm", "既に同じURLのサイトが登録されています。");
// %1 is the address as typed.
constexpr UiText kOtherSchemeText = TDW_TEXT(
    "SiteForm", "%1 は受信できません。受信できるのは http:// と https:// のアドレスだけです。");
constexpr UiText kNoHostText = TDW_TEXT("SiteForm", "%1 にはホスト名がありません。");
constexpr UiText kBadPortText =
    TDW_TEXT("SiteForm", "%1 のポート番号は使えません。ポート番号は 1 から 65535 までの数です。");
constexpr UiText kBadHostText = TDW_TEXT("SiteForm", "%1 のホスト名が正しくありません。");

SiteFormField Refuse(const std::string& text, SiteFormField field) {
  ShowMessage(text, MessageStyle::kStop);
  return field;
}

SiteFormField AlertRuleRefused(const SiteForm& form) {
  const std::optional<std::string> problem = AlertRuleProblem(form.settings.alert);
  if (!problem) return SiteFormField::kNone;
  ShowMessage(*problem, MessageStyle::kStop);
  return SiteFormField::kAlertRule;
}

UiText AddressRefusal(WebAddressFault fault) {
  switch (fault) {
    case WebAddressFault::kScheme: return kOtherSchemeText;
    case WebAddressFault::kNoHost: return kNoHostText;
    case WebAddressFault::kPort: return kBadPortText;
    case WebAddressFault::kHost:
    case WebAddressFault::kNone: break;
  }
  return kBadHostText;
}

bool AddressTaken(const std::string& address, int32_t site) {
  const int32_t lines = CurrentPlatform().SiteLineCount();
  for (int32_t i = 0; i < lines && i < static_cast<int32_t>(SiteTable.size()); ++i) {
    if (i != site && SameWebAddress(SiteTable[static_cast<size_t>(i)].address, address)) {
      return true;
    }
  }
  return false;
}

void TakeFields(SiteEntry& entry, const SiteForm& form) {
  const std::string address = StorableAddress(NormalizeSiteURL(form.address));
  // What the program keeps of the site goes with it before the site store has its new address;
  // what the old address answered stays behind.
  if (!entry.address.empty() && entry.address != address) {
    CarrySiteKeys(entry.address, address);
    RestartSiteStatus(address);
  }
  entry.address = address;
  entry.lastModified = form.lastModified;
  entry.urlFollow = form.urlFollow;
  entry.noProxy = form.noProxy;
  entry.excluded = form.excluded;
  entry.pluginName = form.pluginName;
}

// Writes the entry under `newName`, its history files copied there first; the old files go only
// once the copies and the record are written, so a failure never leaves the site without them,
// and a record that cannot be written takes the copies back.
void RenameAndWrite(SiteEntry& entry, int32_t site, const SiteForm& form,
                    const std::string& newName) {
  const std::string oldName = entry.name;
  const HistoryMove move = CopyHistoryToName(site, newName, CopyNames::kFullPaths);
  // Copies that cannot be taken back are removed by the next start: no site bears them.
  OnFailure(
      [&] {
        TakeFields(entry, form);
        WriteSite(entry, site);
      },
      [&] { UndoHistoryCopy(site, move, oldName); });
  DeleteRenamedFiles(move);
}

void Save(SiteForm& form, int32_t site) {
  SiteEntry& entry = SiteTable[static_cast<size_t>(site)];
  if (!form.addMode && site == kBuiltInSite) {
    // The maker's name, address and address following are not the user's to change.
    entry.excluded = form.excluded;
    entry.noProxy = form.noProxy;
    WriteSite(entry, site);
    KeepSiteSettings(entry.address, form.settings);
    return;
  }
  // The history files bear the name as the site store gives it back and the file system takes it.
  const std::string typed = FittingSiteName(DropNonCp932(Trim(form.name)));
  if (form.addMode) {
    entry.name = typed.empty() ? NameForNewSite(form.announcedName) : FreeSiteName(typed);
    TakeFields(entry, form);
    WriteNewSite(entry, site);
    KeepSiteSettings(entry.address, form.settings);
    return;
  }
  // A stored name that only loses blanks or characters a file name cannot hold is a rename all
  // the same: its history files bear the stored name.
  if (typed.empty() || typed != entry.name) {
    // An emptied name box moves the history to a temporary name, as a rename would.
    const std::string newName = typed.empty() ? FreeTemporarySiteName() : FreeSiteName(typed);
    form.name = newName;
    // A name the user gave is the site's from now on, whatever its feed calls itself; an emptied
    // box gives it back to the feed.
    form.settings.nameByUser = !typed.empty();
    RenameAndWrite(entry, site, form, newName);
    KeepSiteSettings(entry.address, form.settings);
    return;
  }
  TakeFields(entry, form);
  WriteSite(entry, site);
  KeepSiteSettings(entry.address, form.settings);
}

}  // namespace

SiteFormField ValidateSite(const SiteForm& form, int32_t site) {
  if (!form.addMode && site == kBuiltInSite) return AlertRuleRefused(form);  // its boxes are fixed
  if (!IsValidFileName(form.name)) return Refuse(Tr(kInvalidNameText), SiteFormField::kName);
  if (form.address.empty()) return Refuse(Tr(kNoValueText), SiteFormField::kAddress);
  if (AddressTaken(form.address, site)) {
    return Refuse(Tr(kDuplicateAddressText), SiteFormField::kAddress);
  }
  return AlertRuleRefused(form);
}

bool AddressCanBeAsked(const SiteForm& form, int32_t site) {
  const bool stored = !form.addMode && site >= 0 && static_cast<size_t>(site) < SiteTable.size();
  if (stored && (site == kBuiltInSite ||
                 SameWebAddress(form.address, SiteTable[static_cast<size_t>(site)].address))) {
    return true;
  }
  const WebAddressFault fault = FaultOfWebAddress(NormalizeSiteURL(form.address));
  if (fault == WebAddressFault::kNone) return true;
  ShowMessage(Tr(AddressRefusal(fault), {Trim(form.address)}), MessageStyle::kStop);
  return false;
}

bool SaveSiteEntry(SiteForm& form, int32_t site) {
  if (site < 0) return false;
  // A new name moves the site's history and shows in every history window's list of sites.
  const HistoryChangeNotice notice(kEverySite);
  const size_t rows = SiteTable.size();
  if (static_cast<int32_t>(rows) <= site) SiteTable.resize(static_cast<size_t>(site) + 1);
  const bool saved = RunUserCommand([&] { Save(form, site); });
  // A site that could not be added must not be polled as a row without a line.
  if (!saved && form.addMode && rows < SiteTable.size()) SiteTable.resize(rows);
  SettleWhatFailuresLeft();
  return saved;
}

bool RebuildSiteLine(int32_t site) {
  return RunUserCommand([&] {
    const SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
    const SiteStatusTable statuses = ReadSiteStatus();
    const std::string line = SiteListLine(entry, LastPostingDate(site, statuses));
    Platform& platform = CurrentPlatform();
    if (site >= platform.SiteLineCount()) {
      platform.AppendSiteLine(line);
    } else {
      platform.ReplaceSiteLines({{site, line}});
    }
    // Its address or its interval may have changed what the mark and the tool tip say.
    RefreshSiteStatus(site, StatusIn(statuses, entry.address),
                      IntervalSecondsOf(SiteSettingsOf(entry.address)));
  });
}

}  // namespace tdw
