/*
 * Checks the text of one row in the site list, whose columns are measured in code page 932 bytes
 * and not in characters. Name, address and date are fitted one after another, and a mark shows
 * whether the site is excluded. A second overload takes a whole site entry, cuts the date out of
 * its newest date and time and gives the same row.
 */
#include "client/site_list_line.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cp932.h"

namespace tdw {
namespace {

// A site without postings gets ten blanks, the width of a date, so the mark stays in its column.
const std::string kBlankDate(10, ' ');

// The name gets 20 bytes and the address 16, padded when short. A double-byte character that would
// cross the end is dropped whole and its first byte is not filled up: 19 letters followed by あ
// give a 19-byte name and a row one byte shorter. Dates are not fitted, so "yesterday" stays at
// nine bytes.
TEST(SiteListLine, FieldsAreFittedToTheirColumns) {
  struct Case {
    const char* name;
    std::string siteName, address, date;
    bool excluded;
    std::string expected;
  } cases[] = {
      {"full-width name of 20 bytes, no posting yet", "たいどうぇるさぽーと",
       "support.tidewell.example/popup/tdwinfo.txt", "", false,
       "たいどうぇるさぽーと support.tidewell " + kBlankDate + " ○"},
      {"short fields are padded with blanks", "abc", "a.example/", "2024/01/02", false,
       "abc                  a.example/       2024/01/02 ○"},
      {"21-byte name keeps 9 full-width and 2 half-width characters", "あいうえおかきくけxyz", "h/",
       "2024/01/02", false, "あいうえおかきくけxy h/               2024/01/02 ○"},
      {"11 full-width characters keep 10", "あいうえおかきくけこさ", "h/", "", false,
       "あいうえおかきくけこ h/               " + kBlankDate + " ○"},
      {"a double-byte character on byte 20 leaves a 19-byte name", "abcdefghijklmnopqrsあ", "h/",
       "", false, "abcdefghijklmnopqrs h/               " + kBlankDate + " ○"},
      {"a double-byte character on byte 16 of the address", "n", "abcdefghijklmnoあ", "", false,
       "n                    abcdefghijklmno " + kBlankDate + " ○"},
      {"excluded site shows a cross and keeps its date", "n", "h/", "1999/06/29", true,
       "n                    h/               1999/06/29 ×"},
      {"the date is shown unchanged", "n", "h/", "yesterday", false,
       "n                    h/               yesterday ○"},
      {"half-width katakana take one byte each", "ｻｲﾄｻｲﾄｻｲﾄｻｲﾄｻｲﾄｻｲﾄｻｲﾄ", "h/", "", false,
       "ｻｲﾄｻｲﾄｻｲﾄｻｲﾄｻｲﾄｻｲﾄｻｲ h/               " + kBlankDate + " ○"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SiteListLine(c.siteName, c.address, c.date, c.excluded), c.expected);
  }
}

TEST(SiteListLine, ASiteShowsTheFirstTenCharactersOfItsNewestDateTime) {
  const SiteEntry site{"お店", "shop.example/popup.txt", false, true, true, "", ""};
  struct Case {
    const char* name;
    const char* updateDateTime;
    const char* date;
  } cases[] = {
      {"date and time", "2026/12/19 08:30:00", "2026/12/19"},
      {"no posting", "", ""},
      {"a text shorter than a date", "2026", "2026"},
      {"characters, not bytes", "令和六年一月五日午前十時", "令和六年一月五日午前"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected row comes from the overload tested above, which leaves only the cutting of the
    // date to be judged here.
    EXPECT_EQ(SiteListLine(site, c.updateDateTime),
              SiteListLine(site.name, site.address, c.date, site.excluded));
  }
}

// The sum is 20 for the name, 16 for the address, 10 for the date and 2 for the mark, plus three
// separating blanks: 51.
TEST(SiteListLine, IsFiftyOneBytesWhenNoCharacterStraddlesAFieldEnd) {
  EXPECT_EQ(
      Cp932Length(SiteListLine("たいどうぇるさぽーと", "support.tidewell.example/", "", false)),
      51u);
  EXPECT_EQ(Cp932Length(SiteListLine("", "", "2024/01/02", 1)), 51u);
}

}  // namespace
}  // namespace tdw
