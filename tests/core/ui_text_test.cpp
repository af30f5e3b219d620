/*
 * Checks how a text for the user is looked up and filled. Tr takes the Japanese source of a
 * UiText, passes it through the installed translator if there is one, and then puts in the
 * operands. The translator is shared state, so a test that installs one must remove it again.
 */
#include "core/ui_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tdw {
namespace {

constexpr UiText kCannotOpen = TDW_TEXT("RecordStore", "%1が開けません。");

TEST(UiTextTest, PlaceholdersAreFilledInOnePass) {
  struct Case {
    const char* name;
    const char* text;
    std::initializer_list<std::string_view> operands;
    const char* filled;
  };
  // Inserted operands are not scanned again: "%1 and %2" with "%2" and "b" gives "%2 and b", where
  // replacing one after the other would give "b and b".
  const Case cases[] = {
      {"operand first", "%1が開けません。", {"/tmp/a"}, "/tmp/aが開けません。"},
      {"operands in another order", "%2 of %1", {"a", "b"}, "b of a"},
      {"an operand used twice", "%1-%1", {"x"}, "x-x"},
      {"an operand holding a placeholder stays as it is", "%1 and %2", {"%2", "b"}, "%2 and b"},
      {"a placeholder without its operand stays", "%1 %2", {"a"}, "a %2"},
      {"a percent sign that is no placeholder", "100% of %1, %0, %", {"it"}, "100% of it, %0, %"},
      {"no operands", "サイト名", {}, "サイト名"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FillPlaceholders(c.text, c.operands), c.filled);
  }
}

TEST(UiTextTest, WithoutTranslatorTheJapaneseSourceIsShown) {
  EXPECT_EQ(Tr(kCannotOpen, {"/d/TDWSITE.HED"}), "/d/TDWSITE.HEDが開けません。");
}

std::string English(const char* context, const char* source) {
  if (std::strcmp(context, "RecordStore") == 0 && std::strcmp(source, "%1が開けません。") == 0) {
    return "%1 cannot be opened.";
  }
  return source;
}

TEST(UiTextTest, InstalledTranslatorTranslatesTheWholeTextBeforeItsOperandsGoIn) {
  InstallTranslator(English);
  // Were the operand put in first, the lookup would get a text that English does not know and
  // return it in Japanese.
  const std::string text = Tr(kCannotOpen, {"/d/が開けません。"});
  // Brings the Japanese source back for the last check and for later tests.
  InstallTranslator(nullptr);
  EXPECT_EQ(text, "/d/が開けません。 cannot be opened.");
  EXPECT_EQ(Tr(kCannotOpen), "%1が開けません。");
}

}  // namespace
}  // namespace tdw
