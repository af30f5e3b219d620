#include "core/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace tdw {
namespace {

TEST(DecodeCharset, ReadsAnyCharsetIconvKnowsAndNothingForAnUnknownName) {
  EXPECT_EQ(DecodeCharset("\xC6\xFC\xCB\xDC", "EUC-JP"), "日本");
  EXPECT_EQ(DecodeCharset("caf\xE9", "WINDOWS-1252"), "café");
  EXPECT_EQ(DecodeCharset("abc", "NO-SUCH-CHARSET"), std::nullopt);
}

TEST(DecodeCharset, ReplacesEachBadByteAndReadsOnPastTheConvertersBuffer) {
  // Far more output than one pass of the converter holds, with a bad byte deep inside.
  const std::string text = std::string(5000, 'a') + "\xFF" + std::string(5000, 'b') + "\xC6\xFC";
  const std::optional<std::string> decoded = DecodeCharset(text, "EUC-JP");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, std::string(5000, 'a') + "\xEF\xBF\xBD" + std::string(5000, 'b') + "日");
}

}  // namespace
}  // namespace tdw
