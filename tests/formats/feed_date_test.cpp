/*
 * Checks that ParseFeedDate reads the many date forms feeds use and gives two results: a local
 * text for display and a count of seconds for ordering. The fixture class sets local time to
 * Japan, UTC+9, so the expected texts do not depend on the machine. The tests cover accepted
 * forms, order across zones, and texts that must give no date.
 */
#include "formats/feed_date.h"

#include <gtest/gtest.h>

#include <string>

#include "formats_test_support.h"

namespace tdw {

namespace {

class ParseFeedDateTest : public test::JapanTime {};

// A zone takes the time to UTC and then on by nine hours: 09:30 EST is 14:30 UTC and 23:30 in
// Japan, and 09:30 at -0330 is 13:00 UTC and 22:00. An unknown name such as XYZ counts as UTC,
// while no zone at all means local time.
TEST_F(ParseFeedDateTest, ReadsTheFormsFeedsWriteAsLocalTime) {
  // Short years are widened: 24 becomes 2024, 99 becomes 1999, and 101 counts from 1900, giving
  // 2001. Missing parts take their earliest value, so "2024" is 1 January at midnight. A leap
  // second, 23:59:60, is read as second 59, and 12:05 AM is 00:05.
  const struct {
    const char* text;
    const char* local;  // in Japan Standard Time, UTC+9
  } cases[] = {
      {"Tue, 29 Jun 1999 12:34:56 GMT", "1999/06/29 21:34:56"},
      {"Mon, 01 Jul 2024 09:30:00 +0900", "2024/07/01 09:30:00"},
      {"Mon, 1 Jul 2024 09:30:00 +09:00", "2024/07/01 09:30:00"},
      {"1 Jul 2024 00:30:00 +0000", "2024/07/01 09:30:00"},
      {"Mon, 01 Jul 24 09:30 +0900", "2024/07/01 09:30:00"},
      {"Thu, 01 Jul 99 00:00:00 GMT", "1999/07/01 09:00:00"},
      {"Sun, 01 Jul 101 00:00:00 GMT", "2001/07/01 09:00:00"},
      {"Mon, 01 Jul 2024 09:30:00 EST", "2024/07/01 23:30:00"},
      {"Mon, 01 Jul 2024 09:30:00 PDT", "2024/07/02 01:30:00"},
      {"Mon, 01 Jul 2024 09:30:00 JST", "2024/07/01 09:30:00"},
      {"Mon, 01 Jul 2024 09:30:00 cest", "2024/07/01 16:30:00"},
      {"Mon, 01 Jul 2024 09:30:00 UT", "2024/07/01 18:30:00"},
      {"Mon, 01 Jul 2024 09:30:00 XYZ", "2024/07/01 18:30:00"},
      {"Mon, 01 Jul 2024 09:30:00 -0330", "2024/07/01 22:00:00"},
      {"Mon, 01 Jul 2024 09:30:00 GMT+09:00", "2024/07/01 09:30:00"},
      {"Mon, 01 Jul 2024 09:30:00 +0900 (JST)", "2024/07/01 09:30:00"},
      {"Mon, 01 Jul 2024 09:30:00", "2024/07/01 09:30:00"},
      {"Monday, July 1st, 2024 9:30 PM GMT", "2024/07/02 06:30:00"},
      {"Mon, 01 Jul 2024 12:05 AM +0900", "2024/07/01 00:05:00"},
      {"Jul 1 2024 09:30:00 +0900", "2024/07/01 09:30:00"},
      {"01-Jul-2024 09:30:00 +0900", "2024/07/01 09:30:00"},
      {"Tue, 29 Jun 1999", "1999/06/29 00:00:00"},
      {"Sat, 30 Jun 2012 23:59:60 GMT", "2012/07/01 08:59:59"},
      {"2024-07-01T00:30:00Z", "2024/07/01 09:30:00"},
      {"2024-07-01T00:30:00.123456+00:00", "2024/07/01 09:30:00"},
      {"2024-07-01t00:30:00z", "2024/07/01 09:30:00"},
      {"2024-07-01 09:30:00+0900", "2024/07/01 09:30:00"},
      {"2024-07-01T09:30+09:00", "2024/07/01 09:30:00"},
      {"2024-07-01T09:30:00 JST", "2024/07/01 09:30:00"},
      {"2024-07-01T09:30:00", "2024/07/01 09:30:00"},
      {"2024-07-01", "2024/07/01 00:00:00"},
      {"2024/07/01 09:30:00", "2024/07/01 09:30:00"},
      {"2023-12-31T20:00:00-05:00", "2024/01/01 10:00:00"},
      {"2024-02-29T00:00:00Z", "2024/02/29 09:00:00"},
      {" \n 2024-07-01T00:30:00Z \n", "2024/07/01 09:30:00"},
      {"2024-07", "2024/07/01 00:00:00"},
      {"2024", "2024/01/01 00:00:00"},
      {"20240701T003000Z", "2024/07/01 09:30:00"},
      {"20240701T0930+0900", "2024/07/01 09:30:00"},
      {"20240701", "2024/07/01 00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<FeedDate> date = ParseFeedDate(c.text);
    // Ends the test at a row that gives no date, since the next line reads through the optional.
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->local, c.local);
  }
}

TEST_F(ParseFeedDateTest, OrdersDatesByTheInstantTheyName) {
  const std::optional<FeedDate> tokyo = ParseFeedDate("Mon, 01 Jul 2024 09:00:00 +0900");
  const std::optional<FeedDate> london = ParseFeedDate("2024-07-01T00:00:00Z");
  const std::optional<FeedDate> asWritten = ParseFeedDate("2024-07-01T09:00:00");
  const std::optional<FeedDate> later = ParseFeedDate("2024-07-01T00:00:01Z");
  ASSERT_TRUE(tokyo && london && asWritten && later);
  // 09:00 at +0900 and 00:00 UTC are the same instant, so these unlike texts must give equal
  // seconds.
  EXPECT_EQ(tokyo->seconds, london->seconds);
  EXPECT_EQ(asWritten->seconds, london->seconds);  // a date without a zone is local time
  EXPECT_EQ(later->seconds, london->seconds + 1);
}

TEST_F(ParseFeedDateTest, FindsNoDateInTextsThatHoldNone) {
  // Many rows are near misses. Six digits are no year and month although "2024-07" is, and a
  // compact time does not take seconds behind a colon. Days, months, hours, minutes and zone
  // offsets have to be in range, 13:00 does not go with PM, and words left over after a date spoil
  // it.
  const char* cases[] = {
      "",
      "not a date",
      "2024-13-01",
      "2024-13",
      "202407",
      "20240701T0930:00",
      "2024-02-30T00:00:00Z",
      "2023-02-29",
      "2024-07-01T25:00:00Z",
      "2024-07-01T09:61:00Z",
      "2024-07-01T09:30:00+2500",
      "2024-07-01T09:30:00 and more",
      "2024-07-01Tgarbage",
      "Mon, 32 Jul 2024 09:30:00 GMT",
      "Mon, 01 Foo 2024 09:30:00 GMT",
      "Mon, 01 Jul 2024 13:00 PM GMT",
      "01 Jul",
      "Jul 2024",
      "12:30:00",
      "Mon, 01 Jul 20245 09:30:00 GMT",
      "Mon, 01 Jul 0999 09:30:00 GMT",
      "Mon, 01 Jul 2024 09:30:00 +0900 Mon, 01 Jul 2024 09:30:00 +0900 Mon, 01 Jul 2024",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseFeedDate(text).has_value());
  }
}

}  // namespace

}  // namespace tdw
