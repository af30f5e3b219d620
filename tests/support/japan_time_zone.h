// A fixed local time zone for the tests whose dates feeds turn into local time.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tdw::test {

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
