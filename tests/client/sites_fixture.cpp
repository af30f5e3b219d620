/*
 * Puts together the state the site commands read, with the program's own store functions.
 * CreateSiteStore comes first, since AddSite writes into the files it makes; a site must then
 * exist before AddRecord can find its message files. A site's number is its row in SiteTable and
 * ties all these parts together.
 */
#include "sites_fixture.h"

#include "client/site_list_line.h"
#include "core/globals.h"
#include "core/platform.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"

namespace tdw::test {

void CreateSiteStore() {
  CreateStoreFile(kSiteStoreArchive);
  CreateStoreFile(kSiteStoreHeader);
}

int32_t AddSite(const std::string& name, const std::string& address,
                const std::string& pluginName) {
  SiteEntry entry;
  entry.name = name;
  entry.address = address;
  entry.urlFollow = true;
  entry.pluginName = pluginName;
  // Taken before the push, so the size is the index the new row gets: 0 for the first site, 1 for
  // the second.
  const auto site = static_cast<int32_t>(SiteTable.size());
  SiteTable.push_back(entry);
  WriteSite(entry, site);
  CreateStoreFile("MSG" + name + ".ARC");
  CreateStoreFile("MSG" + name + ".HED");
  CurrentPlatform().AppendSiteLine(Line(name, address, ""));
  return site;
}

int32_t AddRecord(int32_t site, const PopupInfo& record) {
  // The header file's entry count is the number the record is written at, so it goes after the
  // records already there.
  const int32_t n = EntryCount(MessageFileName(kMessageHeaderTemplate, site));
  WriteMessage(record, n, site);
  return n;
}

int32_t AddPosting(int32_t site, const std::string& subject, const std::string& dateTime) {
  return AddRecord(site, Posting(subject, dateTime));
}

PopupInfo Posting(const std::string& subject, const std::string& dateTime) {
  PopupInfo record;
  record.Subject = subject;
  record.UpdateDateTime = dateTime;
  record.Body = "本文\r\n";
  return record;
}

std::string MessagePath(const std::string& name, const std::string& ext) {
  return DataDir + "MSG" + name + ext;
}

std::string Line(const std::string& name, const std::string& address, const std::string& date) {
  return SiteListLine(name, address, date, 0);
}

}  // namespace tdw::test
