#include "client/site_form.h"

#include "client/built_in_site.h"
#include "client/history_commands.h"
#include "client/site_files.h"
#include "client/site_list_line.h"
#include "client/site_rename.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "core/text.h"
#include "storage/message_store.h"
#include "storage/site_store.h"

namespace tdw {

namespace {

constexpr const char* kInvalidNameText = "サイト名には \\/:,;*?\"<>| の文字は使用できません。";
constexpr const char* kDuplicateAddressText = "既に同じURLのサイトが登録されています。";

SiteFormField Refuse(const char* text, SiteFormField field) {
  ShowMessage(text, kStyleStop);
  return field;
}

bool AddressTaken(const std::string& address, int32_t site) {
  const int32_t lines = CurrentPlatform().SiteLineCount();
  for (int32_t i = 0; i < lines && i < static_cast<int32_t>(SiteTable.size()); ++i) {
    if (i != site && SameSiteAddress(SiteTable[static_cast<size_t>(i)].address, address)) {
      return true;
    }
  }
  return false;
}

void TakeFields(SiteEntry& entry, const SiteForm& form) {
  entry.address = NormalizeSiteURL(form.address);
  entry.lastModified = form.lastModified;
  entry.urlFollow = form.urlFollow;
  entry.noProxy = form.noProxy;
  entry.excluded = form.excluded;
  entry.pluginName = form.pluginName;
}

// Writes the entry under `newName`, its history files copied there first; the old files go only
// once the copies and the record are written, so a failure never leaves the site without them.
void RenameAndWrite(SiteEntry& entry, int32_t site, const SiteForm& form,
                    const std::string& newName) {
  const std::string oldName = entry.name;
  const MessageFiles oldFiles = CopyHistoryToName(site, newName, CopyNames::kFullPaths);
  try {
    TakeFields(entry, form);
    WriteSite(entry, site);
  } catch (...) {
    entry.name = oldName;  // the site's files are still the old ones
    throw;
  }
  DeleteRenamedFiles(oldFiles);
}

void Save(SiteForm& form, int32_t site) {
  SiteEntry& entry = SiteTable[static_cast<size_t>(site)];
  if (!form.addMode && site == kBuiltInSite) {
    // The maker's name, address and address following are not the user's to change.
    entry.excluded = form.excluded;
    entry.noProxy = form.noProxy;
    WriteSite(entry, site);
    return;
  }
  // The history files bear the name as the site store gives it back and the file system takes it.
  const std::string typed = FittingSiteName(DropNonCp932(Trim(form.name)));
  if (form.addMode) {
    entry.name = typed.empty() ? NameForNewSite(form.announcedName) : FreeSiteName(typed);
    TakeFields(entry, form);
    WriteSite(entry, site);
    EnsureMessageFiles(site);
    return;
  }
  // A stored name that only loses blanks or characters a file name cannot hold is a rename all
  // the same: its history files bear the stored name.
  if (typed.empty() || typed != entry.name) {
    // An emptied name box moves the history to a temporary name, as a rename would.
    const std::string newName = typed.empty() ? FreeTemporarySiteName() : FreeSiteName(typed);
    form.name = newName;
    RenameAndWrite(entry, site, form, newName);
    return;
  }
  TakeFields(entry, form);
  WriteSite(entry, site);
}

}  // namespace

SiteFormField ValidateSite(const SiteForm& form, int32_t site) {
  if (!form.addMode && site == kBuiltInSite) return SiteFormField::kNone;  // its boxes are fixed
  if (!IsValidFileName(form.name)) return Refuse(kInvalidNameText, SiteFormField::kName);
  if (form.address.empty()) return Refuse(kNoValueText, SiteFormField::kAddress);
  if (AddressTaken(form.address, site)) {
    return Refuse(kDuplicateAddressText, SiteFormField::kAddress);
  }
  return SiteFormField::kNone;
}

bool SaveSiteEntry(SiteForm& form, int32_t site) {
  if (site < 0) return false;
  // A new name moves the site's history and shows in every history window's list of sites.
  const HistoryChangeNotice notice(kEverySite);
  if (static_cast<int32_t>(SiteTable.size()) <= site)
    SiteTable.resize(static_cast<size_t>(site) + 1);
  return RunUserCommand([&] { Save(form, site); });
}

bool RebuildSiteLine(int32_t site) {
  return RunUserCommand([&] {
    const SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
    const std::string line = SiteListLine(entry, LastUpdateDate(site));
    Platform& platform = CurrentPlatform();
    if (site >= platform.SiteLineCount()) {
      platform.AppendSiteLine(line);
    } else {
      platform.ReplaceSiteLine(site, line);
    }
  });
}

}  // namespace tdw
