// A fixture for the site commands: a real site store in the temporary DataDir, sites added the
// way start-up loads them (row, record, message files, list line) and postings in their stores.
#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"
#include "support/app_state_test.h"

namespace tdw::test {

class SitesTest : public AppStateTest {
 public:
  // A plain posting with a one-line body.
  static PopupInfo Posting(const std::string& subject, const std::string& dateTime);

 protected:
  void SetUp() override;

  // Adds the next site; returns its number.
  int32_t AddSite(const std::string& name, const std::string& address,
                  const std::string& pluginName = "");
  // Appends the record to the site's message store; returns its record number.
  int32_t AddRecord(int32_t site, const PopupInfo& record);
  int32_t AddPosting(int32_t site, const std::string& subject, const std::string& dateTime);

  // DataDir + "MSG" + name + ext.
  std::string MessagePath(const std::string& name, const std::string& ext) const;
  // The site line a site with this name, address and date shows when polled.
  static std::string Line(const std::string& name, const std::string& address,
                          const std::string& date);
};

}  // namespace tdw::test
