// The vocabulary of the reception and polling tests: sites with real store files in the fixture's
// DataDir, postings, one check run's results, and a site's history read back from its files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "client/run_origin.h"
#include "client/site_check.h"
#include "core/records.h"
#include "support/app_state_test.h"

namespace tdw::test {

struct StoredRecord {
  int16_t result = 0;
  PopupInfo record;
};

class ReceptionTest : public AppStateTest {
 protected:
  // Adds a site as the site dialog does: its entry in SiteTable and the site store, empty message
  // files and its list line. Returns its site number.
  int32_t AddSite(const std::string& name, const std::string& address, bool urlFollow = true);

  static PopupInfo Posting(const std::string& subject, const std::string& dateTime);
  static PopupInfo Notice(const std::string& subject, const std::string& dateTime);

  // One check run that brought `records` (in the order they were made) for the site.
  void Receive(int32_t site, const std::vector<PopupInfo>& records, RunOrigin origin);

  // Every index entry of the site's message store, as ReadMessage gives it.
  static std::vector<StoredRecord> History(int32_t site);
  static std::vector<std::string> Subjects(int32_t site);

  // A WAV file the options point at, so that the arrival sound plays.
  void EnableSound();

  // Starts a table case afresh: no sites, no lines, an empty DataDir of its own below the root.
  void FreshDataDir(const std::string& folder);

  // What a user's run says of the sites that failed: each site (its name and address) with why.
  static std::string FailedSitesText(
      const std::vector<std::pair<std::string, std::string>>& sitesAndCauses);
  // The label of site number `site` in that message: "name (address)".
  static std::string SiteLabel(int32_t site);

  bool MessageFileExists(const std::string& siteName, const std::string& extension) const;
};

}  // namespace tdw::test
