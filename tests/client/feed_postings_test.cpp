/*
 * Checks how a feed item's identity becomes text that a code page 932 store gives back unchanged:
 * characters the code page lacks turn into percent escapes of their UTF-8 bytes.
 */
#include "client/feed_postings.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cp932.h"

namespace tdw {
namespace {

TEST(IdentityField, KeepsWhatTheStoreKeepsAndEscapesTheRest) {
  const struct {
    const char* name;
    std::string identity;
    std::string field;
  } cases[] = {
      {"an address", "https://shop.example/?p=118&x=1", "https://shop.example/?p=118&x=1"},
      {"Japanese", "髙橋①のお知らせ\n2024-07-01", "髙橋①のお知らせ\n2024-07-01"},
      {"a percent sign", "https://a.example/%E6", "https://a.example/%25E6"},
      {"Hangul", "공지", "%EA%B3%B5%EC%A7%80"},
      {"an emoji beside ASCII", "tag:🍣", "tag:%F0%9F%8D%A3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IdentityField(c.identity), c.field);
    // A field that changed on its way through the store could not be matched at a later poll.
    EXPECT_EQ(Cp932Decode(Cp932Encode(c.field)), c.field) << "stored without loss";
  }
}

TEST(IdentityField, IdentitiesTheStoreWouldKeepAlikeStayApart) {
  // Each would be stored as "tag:?" unescaped.
  EXPECT_NE(IdentityField("tag:🍣"), IdentityField("tag:🍺"));
  EXPECT_NE(IdentityField("tag:🍣"), IdentityField("tag:?"));
  // The literal's percent signs become %25, so it starts %25F0, while the emoji's field starts
  // %F0.
  EXPECT_NE(IdentityField("%F0%9F%8D%A3"), IdentityField("🍣"));
}

}  // namespace
}  // namespace tdw
