// Sites for the tests of the site commands: a real site store in the temporary DataDir, sites
// added the way start-up loads them (row, record, message files, list line through the installed
// platform) and postings in their message stores. Call CreateSiteStore() first.
#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"
#include "support/app_state_test.h"

namespace tdw::test {

void CreateSiteStore();

// Adds the next site; returns its number.
int32_t AddSite(const std::string& name, const std::string& address,
                const std::string& pluginName = "");

// Appends the record to the site's message store; returns its record number.
int32_t AddRecord(int32_t site, const PopupInfo& record);
int32_t AddPosting(int32_t site, const std::string& subject, const std::string& dateTime);

// A plain posting with a one-line body.
PopupInfo Posting(const std::string& subject, const std::string& dateTime);

// DataDir + "MSG" + name + ext.
std::string MessagePath(const std::string& name, const std::string& ext);

// The list line of a polled site with this name, address and date.
std::string Line(const std::string& name, const std::string& address, const std::string& date);

// The fixture with the fake platform.
class SitesTest : public AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    CreateSiteStore();
  }
};

}  // namespace tdw::test
