/*
 * Checks the helpers that turn loose feed text into posting text: picking a mail address out of an
 * author string, laying text out as a body with CR LF line ends, and cutting text to one line. The
 * first two tests walk tables of inputs and expected outputs, and each case's name goes into the
 * failure trace; the last compares single calls.
 */
#include "formats/feed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tdw {

namespace {

struct Case {
  const char* name;
  std::string in;
  std::string out;
};

TEST(MailAddressIn, FindsTheAddressInTheFormsFeedsWriteIt) {
  const Case cases[] = {
      {"bare", "ed@site.example", "ed@site.example"},
      {"RSS form", "ed@site.example (Ed Itor)", "ed@site.example"},
      {"name first", "Ed (ed@site.example)", "ed@site.example"},
      {"in angle brackets", "Ed <ed@site.example>", "ed@site.example"},
      {"mailto", "mailto:ed@site.example", "ed@site.example"},
      {"every character an address may hold", "first.last+tag@mail.site-1.example.",
       "first.last+tag@mail.site-1.example"},
      {"the first real address", "a@b. and c@d.example", "c@d.example"},
      {"a host without a dot", "ed@localhost", ""},
      {"no local part", "@site.example", ""},
      {"no domain", "ed@", ""},
      {"no address", "Ed Itor", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MailAddressIn(c.in), c.out);
  }
}

// The literals are split after an escape when the next letter is a hexadecimal digit, because
// "\xA0b" would be read as one escape. The zero byte is added as a char, since a C string would
// end at it.
TEST(BodyText, ShapesTextAsAPostingsBody) {
  const Case cases[] = {
      {"nothing", "", ""},
      {"blanks only", " \n\t\n ", ""},
      {"every line end becomes CR LF", "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd\r\n"},
      {"lines lose their end blanks; empty lines collapse to one", "  a  \n\n\n\n  b",
       "a\r\n\r\nb\r\n"},
      {"no empty lines at the ends", "\n\na\n\n", "a\r\n"},
      {"control characters go, separators of lines break them",
       std::string("a\xC2\xA0"
                   "b") +
           '\0' +
           "c\x01\x7F\xC2\x81"
           "d\xE2\x80\xA8"
           "e",
       "a bcd\r\ne\r\n"},
      {"U+0080 to U+009F are the characters of windows-1252's bytes, where it has them",
       "don\xC2\x92t \xC2\x80 \xC2\x85\xC2\x9D", "don\u2019t \u20AC \u2026\r\n"},
      {"a byte-order mark inside the text goes",
       "a\xEF\xBB\xBF"
       "b",
       "ab\r\n"},
      {"invisible characters go: soft hyphen, zero width, direction, variation selector",
       "co\u00ADop \u200Bx\u200D\u200E\u202Ey\u2060\u2069 \u2606\uFE0F", "coop xy \u2606\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BodyText(c.in), c.out);
  }
}

TEST(SingleLine, CutsAtWholeCharacters) {
  // The limit counts characters, not bytes, and includes the ellipsis: eight characters cut to 5
  // leave four and "…".
  EXPECT_EQ(SingleLine("日本語のタイトル", 5), "日本語の…");
  EXPECT_EQ(SingleLine("日本語", 3), "日本語");
  // The blank before the cut goes too, so the result has three characters although four are
  // allowed.
  EXPECT_EQ(SingleLine("ab   cdef", 4), "ab…");
}

}  // namespace

}  // namespace tdw
