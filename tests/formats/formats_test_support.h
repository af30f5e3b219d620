// What the tests of the formats layer share: readable records in failure messages, the feed
// fixture files, and a fixed local time zone for the dates that feeds turn into local time.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "core/records.h"
#include "formats/feed_reader.h"

namespace tdw {

inline void PrintTo(const PopupInfo& r, std::ostream* os) {
  *os << "{Version=\"" << r.Version << "\" SiteName=\"" << r.SiteName << "\" AdminEMail=\""
      << r.AdminEMail << "\" Subject=\"" << r.Subject << "\" UpdateDateTime=\"" << r.UpdateDateTime
      << "\" UpdateCount=\"" << r.UpdateCount << "\" URL=\"" << r.URL << "\" UpdateURL=\""
      << r.UpdateURL << "\" SendURL=\"" << r.SendURL << "\" SendFile=\"" << r.SendFile
      << "\" Body=\"" << testing::PrintToString(r.Body) << "\" Kind=" << r.Kind << "}";
}

inline void PrintTo(const FeedItem& item, std::ostream* os) {
  PrintTo(item.record, os);
  *os << " identity=" << testing::PrintToString(item.identity);
}

namespace test {

// The bytes of a file in tests/formats/feeds.
inline std::string FeedFixture(const std::string& name) {
  const std::string path = std::string(TDW_FEED_FIXTURE_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Local time is Japan Standard Time (no daylight saving) during each test, whatever the
// machine's zone, so that the local time stamps a test expects are the same everywhere.
class JapanTime : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) saved_ = zone;
    setenv("TZ", "JST-9", 1);
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace test
}  // namespace tdw
