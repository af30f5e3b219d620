/*
 * Checks the conversion between UTF-8 and code page 932 in both directions, and the two ways of
 * making text fit the code page: folding, which looks for a near form, and dropping, which leaves
 * a character out. It also fixes what bad input turns into, a question mark when encoding and
 * U+FFFD when decoding, and that conversion goes on after it.
 */
#include "core/cp932.h"

#include <gtest/gtest.h>

namespace tdw {
namespace {

struct Cp932Case {
  const char* name;
  std::string utf8;
  std::string cp932;
};

// Characters whose mapping differs between code page 932 and plain Shift_JIS, and the one-byte
// ranges, are the ones that matter.
const Cp932Case kRoundTrips[] = {
    {"ascii", "Tidewell 1.14", "Tidewell 1.14"},
    {"backslash and tilde stay ASCII", "\\~", "\\~"},
    {"wave dash is FF5E", "\xEF\xBD\x9E", "\x81\x60"},
    {"full-width minus", "\xEF\xBC\x8D", "\x81\x7C"},
    {"half-width katakana are one byte", "\xEF\xBD\xBB\xEF\xBD\xB2\xEF\xBE\x84", "\xBB\xB2\xC4"},
    {"hiragana", "たいどう", "\x82\xBD\x82\xA2\x82\xC7\x82\xA4"},
    {"NEC special circled one", "\xE2\x91\xA0", "\x87\x40"},
};

TEST(Cp932, EncodesAndDecodesKnownCharacters) {
  for (const auto& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cp932Encode(c.utf8), c.cp932);
    EXPECT_EQ(Cp932Decode(c.cp932), c.utf8);
    // The length is the number of bytes after encoding, not of UTF-8 bytes: "たいどう" has 12 in UTF-8
    // and 8 here.
    EXPECT_EQ(Cp932Length(c.utf8), c.cp932.size());
  }
}

TEST(Cp932, UnmappableCharacterEncodesAsQuestionMarkAndConversionGoesOn) {
  // The literal is split because a hex escape takes every hex digit that follows, so a "b" written
  // directly after \x80 would become part of it. The four bytes of the emoji give one question
  // mark, not four.
  EXPECT_EQ(Cp932Encode("a\xF0\x9F\x98\x80"
                        "b"),
            "a?b");
  EXPECT_EQ(Cp932Encode("\xF0\x9F\x98\x80\xF0\x9F\x98\x80あ"), "??\x82\xA0");
  EXPECT_EQ(Cp932Length("a\xF0\x9F\x98\x80"), 2u);
}

TEST(Cp932, FoldingGivesTheNearestFormCodePage932Holds) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string folded;
  } cases[] = {
      {"ASCII", "Example - Blog", "Example - Blog"},
      {"an en dash", "Example \u2013 Blog", "Example - Blog"},
      {"accented letters", "Caf\u00e9 \u00fcber na\u00efve", "Cafe uber naive"},
      {"an em dash becomes the horizontal bar", "a\u2014b", "a\u2015b"},
      {"a sign spelt out", "\u20ac5 \u00a9", "EUR5 (C)"},
      {"a ligature and a sharp s", "\ufb01n Stra\u00dfe", "fin Strasse"},
      {"Japanese and the signs code page 932 holds", "潮見 ①髙 ｻｲﾄ “x” …", "潮見 ①髙 ｻｲﾄ “x” …"},
      {"the wave dash as the store gives it back", "7\u301c8", "7\uff5e8"},
      {"what nothing maps stays a question mark", "a\U0001F363 \uD55C b", "a? ? b"},
      {"a byte that is no UTF-8",
       "a\xFF"
       "b",
       "a?b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One character may become several, as the euro sign becomes "EUR", so folded text can be
    // longer than its source.
    EXPECT_EQ(Cp932Fold(c.utf8), c.folded);
  }
}

TEST(Cp932, DroppingKeepsOnlyWhatCodePage932CanHold) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string kept;
  } cases[] = {
      {"ASCII with a question mark", "a?b", "a?b"},
      {"Japanese and half-width katakana", "あ漢ｱ～", "あ漢ｱ～"},
      {"an accented letter", "Caf\u00e9", "Caf"},
      {"the replacement character of an undecodable byte", "a\uFFFDb", "ab"},
      {"a character outside the basic plane", "a\U0001F600", "a"},
      {"a byte that is no UTF-8",
       "a\xFF"
       "b",
       "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Unlike folding, dropping leaves no trace: "Café" gives "Caf" here and "Cafe" there. A
    // question mark already in the text is an ordinary character and stays.
    EXPECT_EQ(DropNonCp932(c.utf8), c.kept);
    // What is kept must survive the trip through the code page unchanged.
    EXPECT_EQ(Cp932Decode(Cp932Encode(c.kept)), c.kept);
  }
}

TEST(Cp932, InvalidBytesDecodeToReplacementCharacter) {
  EXPECT_EQ(Cp932Decode("a\xFF"
                        "b"),
            "a\xEF\xBF\xBD"
            "b");
  // A lead byte cut off at the end of the text.
  EXPECT_EQ(Cp932Decode("a\x82"), "a\xEF\xBF\xBD");
  // A lead byte followed by a byte that cannot trail it: only the lead byte is lost.
  EXPECT_EQ(Cp932Decode("\x82\x0D\x0A"), "\xEF\xBF\xBD\r\n");
}

TEST(Cp932, ByteLengthOfMixedText) {
  EXPECT_EQ(Cp932Length(""), 0u);
  // One byte for A, two for あ, one for the half-width ｱ, two for 漢 and two for the line end make
  // 8.
  EXPECT_EQ(Cp932Length("Aあｱ漢\r\n"), 1u + 2u + 1u + 2u + 2u);
}

}  // namespace
}  // namespace tdw
