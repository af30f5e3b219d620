// What the tests of the formats layer share: readable records in failure messages, the feed
// fixture files (support/feed_fixtures.h), and a fixed local time zone for every test.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "core/records.h"
#include "formats/feed_reader.h"
#include "support/feed_fixtures.h"
#include "support/japan_time_zone.h"

namespace tdw {

inline void PrintTo(const PopupInfo& r, std::ostream* os) {
  *os << "{Version=\"" << r.Version << "\" SiteName=\"" << r.SiteName << "\" AdminEMail=\""
      << r.AdminEMail << "\" Subject=\"" << r.Subject << "\" UpdateDateTime=\"" << r.UpdateDateTime
      << "\" UpdateCount=\"" << r.UpdateCount << "\" URL=\"" << r.URL << "\" UpdateURL=\""
      << r.UpdateURL << "\" SendURL=\"" << r.SendURL << "\" SendFile=\"" << r.SendFile
      << "\" Body=\"" << testing::PrintToString(r.Body) << "\" Kind=" << static_cast<int>(r.Kind)
      << "}";
}

inline void PrintTo(const FeedItem& item, std::ostream* os) {
  PrintTo(item.record, os);
  *os << " identity=" << testing::PrintToString(item.identity);
}

namespace test {

// Local time is Japan Standard Time during each test.
class JapanTime : public testing::Test {
 private:
  JapanTimeZone zone_;
};

}  // namespace test
}  // namespace tdw
