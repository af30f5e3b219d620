#include "ui/language.h"

#include <gtest/gtest.h>

namespace tdw {
namespace {

TEST(LanguageTest, TheLocaleAsksForTheFirstOfItsLanguagesTheProgramSpeaks) {
  struct Case {
    const char* name;
    QStringList uiLanguages;
    Language language;
  };
  const Case cases[] = {
      {"Japanese", {"ja-JP", "ja-Jpan-JP", "ja"}, Language::kJapanese},
      {"Japanese written with an underscore", {"ja_JP"}, Language::kJapanese},
      {"English", {"en-GB", "en"}, Language::kEnglish},
      {"C", {"C"}, Language::kEnglish},
      {"none", {}, Language::kEnglish},
      {"French only", {"fr-FR", "fr"}, Language::kEnglish},
      {"French, then Japanese", {"fr", "fr-FR", "ja", "ja-JP"}, Language::kJapanese},
      {"German, then English, then Japanese", {"de", "en", "ja"}, Language::kEnglish},
      {"a language that only begins like Japanese", {"jam"}, Language::kEnglish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LanguageOf(LanguageChoice::kLocale, c.uiLanguages), c.language);
  }
  EXPECT_EQ(LanguageOf(LanguageChoice::kJapanese, {"en"}), Language::kJapanese);
  EXPECT_EQ(LanguageOf(LanguageChoice::kEnglish, {"ja"}), Language::kEnglish);
}

}  // namespace
}  // namespace tdw
