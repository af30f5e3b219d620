/*
 * Checks text helpers for file names, ASCII letter case, addresses, dates, splitting, byte limits
 * and trimming, mostly with tables of inputs and exact results whose failing row SCOPED_TRACE
 * names. Two measures of length occur: FitToBytes counts the bytes of a double-byte encoding,
 * while Utf8LeftBytes counts UTF-8 bytes. Letter case is handled for ASCII alone, so the bytes of
 * longer characters stay untouched.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include "core/utf8.h"

namespace tdw {
namespace {

TEST(IsValidFileName, RejectsEachOfTheElevenCharacters) {
  // Looping over a std::string leaves out the literal's closing NUL, which a loop over the array
  // would try as a twelfth character.
  for (char c : std::string("\\/:,;*?\"<>|")) {
    SCOPED_TRACE(std::string(1, c));
    EXPECT_FALSE(IsValidFileName(std::string("a") + c + "b"));
  }
  // An empty name passes, so a caller that needs a name must check for emptiness itself.
  EXPECT_TRUE(IsValidFileName(""));
  EXPECT_TRUE(IsValidFileName("(サイト名未取得[1])"));
  EXPECT_TRUE(IsValidFileName("たいどうぇるさぽーと #2"));
}

TEST(StripInvalidFileChars, RemovesOnlyTheElevenCharacters) {
  // The characters vanish without a substitute, so different names can become equal: "a/b" and
  // "ab" both give "ab".
  EXPECT_EQ(StripInvalidFileChars("a/b\\c:d,e;f*g?h\"i<j>k|l"), "abcdefghijkl");
  EXPECT_EQ(StripInvalidFileChars("サイト (1) [x]"), "サイト (1) [x]");
}

TEST(AsciiLower, TurnsOnlyTheLettersAToZ) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"PlainList.SO", "plainlist.so"},
      {"@[`{ AZaz09", "@[`{ azaz09"},
      // Every byte of a UTF-8 text beyond ASCII stays, whatever the locale would lower-case.
      {"\xc3\x84rger \xc4\xb0", "\xc3\x84rger \xc4\xb0"},
      {"ＡＢＣｻｲﾄ", "ＡＢＣｻｲﾄ"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AsciiLower(c.text), c.expected);
  }
}

TEST(AsciiEqualNoCase, TakesOnlyTheLettersAToZInEitherCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Content-Type", "content-TYPE", true},
      {"</SCRIPT", "</script", true},
      {"", "", true},
      {"ab", "abc", false},
      {"@", "`", false},  // one apart, as A and a are, but no letters
      {"[", "{", false},
      {"\xc3\x84", "\xc3\xa4", false},  // Ä and ä: letters beyond ASCII are other texts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(AsciiEqualNoCase(c.a, c.b), c.equal);
  }
}

TEST(StartsWithNoCase, ComparesThePrefixAlone) {
  EXPECT_TRUE(StartsWithNoCase("HTTPS://a.example/", "https://"));
  EXPECT_TRUE(StartsWithNoCase("mailto:", "mailto:"));
  EXPECT_FALSE(StartsWithNoCase("http", "https://")) << "a text shorter than the prefix";
  EXPECT_FALSE(StartsWithNoCase("xhttps://", "https://"));
}

// Spaces at either end are ignored, but not one between digits, nor a tab. Blank input holds no
// digits, so emptyAllowed decides its result. Signs, a decimal point and full-width digits are
// rejected.
TEST(IsDigits, Cases) {
  struct Case {
    const char* text;
    bool emptyAllowed;
    bool expected;
  } cases[] = {
      {"", true, true},     {"  ", true, true},    {"", false, false},  {" 12 ", true, true},
      {"0", true, true},    {"1 2", true, false},  {"-1", true, false}, {"+1", true, false},
      {"1.0", true, false}, {"１２", true, false}, {"1a", true, false}, {"\t1", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    EXPECT_EQ(IsDigits(c.text, c.emptyAllowed), c.expected);
  }
}

TEST(NormalizeSiteURL, Cases) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {" HTTP://host ", "host/"},   {"http://host/a/b.txt", "host/a/b.txt"},
      {"host/a", "host/a"},         {"host", "host/"},
      {"HtTp://host", "host/"},     {" https://host/x ", "https://host/x"},
      {"ftp://host", "ftp://host"}, {"", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NormalizeSiteURL(c.text), c.expected);
  }
}

// The clock time is copied as written, without converting zones: 23:59:59 +0900 stays 23:59:59.
// The month name matches in any letter case, and 29 February passes because 2024 is a leap year.
TEST(HttpDateToText, ValidDates) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Tue, 29 Jun 1999 12:34:56 GMT", "1999/06/29 12:34:56"},
      {"Sun, 06 Nov 1994 08:49:37 GMT", "1994/11/06 08:49:37"},
      {"Thu, 29 Feb 2024 00:00:00 GMT", "2024/02/29 00:00:00"},
      {"Fri, 31 DEC 2027 23:59:59 +0900", "2027/12/31 23:59:59"},
      // A year below 1000 keeps its four digits, or the text would no longer sort by date.
      {"Mon, 01 Jan 0100 00:00:00 GMT", "0100/01/01 00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HttpDateToText(c.text), c.expected);
  }
}

TEST(HttpDateToText, AnythingElseGivesEmptyText) {
  // The first text holds a NUL before a valid date. Its length, 1 + 29 = 30, is passed because the
  // string would otherwise end at the NUL. The others have another date form, an unknown month, a
  // day or hour out of range, or no time.
  const std::string cases[] = {
      std::string("\0Tue, 29 Jun 1999 12:34:56 GMT", 30),
      "",
      "Sunday, 06-Nov-94 08:49:37 GMT",
      "Sun Nov  6 08:49:37 1994",
      "Tue, 29 Foo 1999 12:34:56 GMT",
      "Thu, 29 Feb 2023 00:00:00 GMT",
      "Tue, 29 Jun 1999 25:34:56 GMT",
      "Tue, 29 Jun 1999",
      "garbage",
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c);
    EXPECT_EQ(HttpDateToText(c), "");
  }
}

TEST(NowText, HasTheFixedLocalForm) {
  // "9" stands for any digit.
  constexpr std::string_view kForm = "9999/99/99 99:99:99";
  const std::string now = NowText();
  // A wrong length has to end the test, since the loop below indexes both texts by the same
  // positions.
  ASSERT_EQ(now.size(), kForm.size()) << now;
  for (size_t i = 0; i < kForm.size(); ++i) {
    const bool digit = now[i] >= '0' && now[i] <= '9';
    EXPECT_TRUE(kForm[i] == '9' ? digit : now[i] == kForm[i]) << now;
  }
}

// CR LF counts as one break, but LF CR as two. Empty lines at the end are dropped while inner ones
// stay, and an empty text still gives one empty line.
TEST(SplitLines, Cases) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "a\r\nb", {"a", "b"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"lone CR", "a\rb", {"a", "b"}},
      {"lone LF", "a\nb", {"a", "b"}},
      {"trailing break", "a\r\n", {"a"}},
      {"trailing empty lines dropped", "a\r\n\r\n\n\r", {"a"}},
      {"empty lines inside kept", "a\r\n\r\nb", {"a", "", "b"}},
      {"empty text", "", {""}},
      {"only line ends", "\r\n\r\n", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitLines(c.text), c.lines);
  }
}

// A NUL ends a field and does not merely separate two, so text after the last NUL is dropped and
// "abc" gives no fields. Lengths are passed so that inner NULs survive: two characters of 3 bytes
// with a NUL after each make 8.
TEST(SplitFields, Cases) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> fields;
  } cases[] = {
      {"empty field and text after the last NUL", std::string("a\0\0b\0  ", 7), {"a", "", "b"}},
      {"no NUL", "abc", {}},
      {"only NULs", std::string("\0\0", 2), {"", ""}},
      {"double-byte", std::string("あ\0い\0", 8), {"あ", "い"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitFields(c.text), c.fields);
  }
}

// A double-byte character counts two and a half-width katakana one, though both take three bytes
// in UTF-8. Padding is for texts that fit; a cut one may end short: "abcdあ" needs 6 bytes, so at 5
// it gives "abcd" with no space after it.
TEST(FitToBytes, Cases) {
  struct Case {
    const char* name;
    std::string text;
    int16_t n;
    std::string expected;
  } cases[] = {
      {"padded", "abc", 5, "abc  "},
      {"double-byte straddling the limit is left out", "abcdあ", 5, "abcd"},
      {"double-byte ending exactly at the limit", "abcあ", 5, "abcあ"},
      {"cut", "abcdefg", 3, "abc"},
      {"zero", "abc", 0, ""},
      {"empty text", "", 3, "   "},
      {"only double-byte, odd limit", "ああ", 3, "あ"},
      {"half-width katakana count one byte", "ｱｲｳ", 4, "ｱｲｳ "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitToBytes(c.text, c.n), c.expected);
  }
}

TEST(AppendUtf8, WritesEachCodePointAndU_FFFDForNone) {
  // Several rows sit at the last code point of an encoded length: 0x7F for one byte, 0x7FF for
  // two, 0xFFFF for three, 0x10FFFF for four. NUL, a surrogate and a value past the end become
  // U+FFFD.
  const struct {
    char32_t c;
    const char* utf8;
  } cases[] = {
      {U'A', "A"},   {0x7F, "\x7F"},           {U'é', "é"},          {0x7FF, "\xDF\xBF"},
      {U'日', "日"}, {0xFFFF, "\xEF\xBF\xBF"}, {U'🍣', "🍣"},          {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0, "\uFFFD"}, {0xD800, "\uFFFD"},       {0x110000, "\uFFFD"},
  };
  for (const auto& c : cases) {
    // The cast makes the trace show a number; since C++20 a char32_t cannot be written to a narrow
    // stream.
    SCOPED_TRACE(static_cast<uint32_t>(c.c));
    std::string text;
    AppendUtf8(text, c.c);
    EXPECT_EQ(text, c.utf8);
  }
}

// "aあい" is 1 + 3 + 3 bytes: a limit of 5 keeps the first 4 and a limit of 7 keeps the whole text.
// Nothing is padded, unlike in FitToBytes.
TEST(Utf8LeftBytes, KeepsWholeCharactersWithinTheBytes) {
  struct Case {
    const char* name;
    std::string text;
    size_t maxBytes;
    std::string expected;
  } cases[] = {
      {"ASCII cut", "abcdef", 4, "abcd"},
      {"shorter text kept whole", "abc", 10, "abc"},
      {"a character that would cross the limit is left out", "aあい", 5, "aあ"},
      {"a character ending at the limit is kept", "aあい", 7, "aあい"},
      {"nothing fits", "あ", 2, ""},
      {"four-byte character", "x\U0001F600", 4, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8LeftBytes(c.text, c.maxBytes), c.expected);
  }
}

TEST(Trim, RemovesOnlyPlainSpaces) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  // The literal is split because "a" is a hexadecimal digit and would be read as part of the
  // escape before it. The three bytes are an ideographic space, which Trim keeps.
  EXPECT_EQ(Trim("\xE3\x80\x80"
                 "a"),
            "\xE3\x80\x80"
            "a");
  EXPECT_EQ(Trim("   "), "");
}

TEST(TrimBlanks, RemovesSpacesTabsAndLineEndsOnly) {
  EXPECT_EQ(TrimBlanks(" \t\r\n a \t b \r\n"), "a \t b");
  EXPECT_EQ(TrimBlanks("\u3000a\f"), "\u3000a\f") << "an ideographic space and a form feed stay";
  EXPECT_EQ(TrimBlanks(" \r\n\t"), "");
}

}  // namespace
}  // namespace tdw
