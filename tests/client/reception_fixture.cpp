#include "reception_fixture.h"

#include <filesystem>

#include "client/reception.h"
#include "client/site_list_line.h"
#include "core/globals.h"
#include "core/paths.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"

namespace tdw::test {

int32_t ReceptionTest::AddSite(const std::string& name, const std::string& address,
                               bool urlFollow) {
  SiteEntry entry;
  entry.name = name;
  entry.address = address;
  entry.urlFollow = urlFollow;
  const auto site = static_cast<int32_t>(SiteTable.size());
  SiteTable.push_back(entry);
  if (!FileExists(DataDir + "TDWSITE.HED")) {
    CreateStoreFile("TDWSITE.HED");
    CreateStoreFile("TDWSITE.ARC");
  }
  WriteSite(entry, site);
  CreateStoreFile(MessageFileName("MSG.HED", site));
  CreateStoreFile(MessageFileName("MSG.ARC", site));
  platform.AppendSiteLine(SiteListLine(name, address, "", 0));
  return site;
}

PopupInfo ReceptionTest::Posting(const std::string& subject, const std::string& dateTime) {
  PopupInfo record;
  record.Subject = subject;
  record.UpdateDateTime = dateTime;
  record.Body = subject + "\r\n";
  return record;
}

PopupInfo ReceptionTest::Notice(const std::string& subject, const std::string& dateTime) {
  PopupInfo record = Posting(subject, dateTime);
  record.Body = "エラーが発生しました。";
  record.Kind = PostingKind::kNotice;
  return record;
}

void ReceptionTest::Receive(int32_t site, const std::vector<PopupInfo>& records, RunOrigin origin) {
  CheckList list(1);
  list[0].address = SiteTable.at(static_cast<size_t>(site)).address;
  list[0].resultCount = static_cast<int32_t>(records.size());
  ProcessResults(list, records, origin);
}

std::vector<StoredRecord> ReceptionTest::History(int32_t site) {
  std::vector<StoredRecord> history;
  const int32_t count = EntryCount(MessageFileName("MSG.HED", site));
  for (int32_t n = 0; n < count; ++n) {
    StoredRecord stored;
    // The read result is kept beside the record, so a deleted entry still holds its position in
    // the history and shows up as a nonzero result.
    stored.result = ReadMessage(stored.record, n, site);
    history.push_back(stored);
  }
  return history;
}

std::vector<std::string> ReceptionTest::Subjects(int32_t site) {
  std::vector<std::string> subjects;
  for (const StoredRecord& stored : History(site)) {
    subjects.push_back(stored.result == 0 ? stored.record.Subject : "(unreadable)");
  }
  return subjects;
}

void ReceptionTest::EnableSound() {
  Options.useWav = true;
  Options.wavFile = WriteFile("arrival.wav", "RIFF");
}

std::string ReceptionTest::FailedSitesText(
    const std::vector<std::pair<std::string, std::string>>& sitesAndCauses) {
  std::string text = "次のサイトから受信できませんでした。";
  for (const auto& [site, cause] : sitesAndCauses) text += "\r\n" + site + "\r\n    " + cause;
  return text;
}

std::string ReceptionTest::SiteLabel(int32_t site) {
  const SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  return entry.name + " (" + entry.address + ")";
}

void ReceptionTest::FreshDataDir(const std::string& folder) {
  SiteTable.clear();
  platform.siteLines.clear();
  DataDir = root + folder + "/";
  std::filesystem::create_directories(DataDir);
}

bool ReceptionTest::MessageFileExists(const std::string& siteName,
                                      const std::string& extension) const {
  return FileExists(DataDir + "MSG" + siteName + extension);
}

}  // namespace tdw::test
