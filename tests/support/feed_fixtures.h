// The hand-written feed files of tests/formats/feeds, for every test that reads or serves one
// (the target defines TDW_FEED_FIXTURE_DIR), and a fixed local time zone for the dates that
// feeds turn into local time.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace tdw::test {

// The bytes of a file in tests/formats/feeds.
inline std::string FeedFixture(const std::string& name) {
  const std::string path = std::string(TDW_FEED_FIXTURE_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Local time is Japan Standard Time (no daylight saving) for as long as it lives, whatever the
// machine's zone, so that the local time stamps a test expects are the same everywhere.
class JapanTimeZone {
 public:
  JapanTimeZone() {
    if (const char* zone = std::getenv("TZ")) saved_ = zone;
    setenv("TZ", "JST-9", 1);
    tzset();
  }
  ~JapanTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  JapanTimeZone(const JapanTimeZone&) = delete;
  JapanTimeZone& operator=(const JapanTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace tdw::test
