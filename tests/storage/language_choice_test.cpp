/*
 * Checks how the program settles on its language. A choice is kept as one word in a file in
 * DataDir, written by WriteLanguageChoice and read by ReadLanguageChoice; LanguageOf then combines
 * that choice with the locale's list of languages, which matters only when the choice is kLocale.
 * The tests of the file use the fixture's temporary folders, while LanguageOf is tested from its
 * arguments alone.
 */
#include "storage/language_choice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "storage/store_file.h"
#include "support/app_state_test.h"

namespace tdw::test {
namespace {

class LanguageChoiceTest : public AppStateTest {};

TEST_F(LanguageChoiceTest, WhatTheFileHoldsAnythingButAKnownWordFollowsTheLocale) {
  struct Case {
    const char* name;
    const char* bytes;  // null: no file
    LanguageChoice choice;
  };
  const Case cases[] = {
      {"no file", nullptr, LanguageChoice::kLocale},
      {"Japanese", "ja\n", LanguageChoice::kJapanese},
      {"English", "en\n", LanguageChoice::kEnglish},
      {"English without its line feed", "en", LanguageChoice::kEnglish},
      {"the locale", "locale\n", LanguageChoice::kLocale},
      {"a language the program does not have", "fr\n", LanguageChoice::kLocale},
      {"a word with a blank", "en \n", LanguageChoice::kLocale},
      {"empty", "", LanguageChoice::kLocale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears away the file of the case before, so that "no file" holds wherever it stands in the
    // list.
    std::filesystem::remove(DataDir + kLanguageChoiceFileName);
    if (c.bytes != nullptr) WriteFile("dat/" + std::string(kLanguageChoiceFileName), c.bytes);
    EXPECT_EQ(ReadLanguageChoice(), c.choice);
  }
}

TEST_F(LanguageChoiceTest, EachChoiceIsReadBackAsWritten) {
  // kLocale comes last on purpose of the check: a missing file also reads as kLocale, but here the
  // word must replace the Japanese one written before it.
  for (const LanguageChoice choice :
       {LanguageChoice::kEnglish, LanguageChoice::kJapanese, LanguageChoice::kLocale}) {
    WriteLanguageChoice(choice);
    EXPECT_EQ(ReadLanguageChoice(), choice);
  }
}

TEST_F(LanguageChoiceTest, AFileThatCannotBeWrittenIsNamedAndTheOldChoiceStays) {
  WriteLanguageChoice(LanguageChoice::kEnglish);
  // Makes the first write fail as if the disk were full. The expected message has to be set before
  // the command runs, since the command shows it.
  InjectFileFault(FileOp::kWrite, 1, ENOSPC);
  const std::string path = DataDir + kLanguageChoiceFileName;
  platform.ExpectMessage(path + "への書き込み時にエラーが発生しました。", MessageStyle::kStop);
  EXPECT_FALSE(RunUserCommand([] { WriteLanguageChoice(LanguageChoice::kJapanese); }));
  // The fault is lifted before reading, so the result reflects what is in the file.
  ClearFileFault();
  EXPECT_EQ(ReadLanguageChoice(), LanguageChoice::kEnglish);
}

TEST(LanguageOfLocaleTest, TheFirstOfTheLocalesLanguagesThatTheProgramSpeaksDecides) {
  struct Case {
    const char* name;
    std::vector<std::string> localeLanguages;
    Language language;
  };
  // The list is searched in order, skipping languages the program lacks: "fr", "fr-FR", "ja" gives
  // Japanese, but "de", "en", "ja" stops at English. Only the language part counts, in either
  // letter case, and it must match whole, so "jam" is not Japanese. With no match the answer is
  // English.
  const Case cases[] = {
      {"Japanese tags", {"ja-JP", "ja-Jpan-JP", "ja"}, Language::kJapanese},
      {"a Japanese locale", {"ja_JP.UTF-8"}, Language::kJapanese},
      {"a Japanese locale with a modifier", {"ja_JP.eucJP@euro"}, Language::kJapanese},
      {"Japanese without a territory", {"ja.UTF-8"}, Language::kJapanese},
      {"English", {"en-GB", "en"}, Language::kEnglish},
      {"C", {"C"}, Language::kEnglish},
      {"C.UTF-8", {"C.UTF-8"}, Language::kEnglish},
      {"none", {}, Language::kEnglish},
      {"French only", {"fr_FR.UTF-8"}, Language::kEnglish},
      {"French, then Japanese", {"fr", "fr-FR", "ja", "ja-JP"}, Language::kJapanese},
      {"German, then English, then Japanese", {"de", "en", "ja"}, Language::kEnglish},
      {"a language that only begins like Japanese", {"jam"}, Language::kEnglish},
      {"capitals", {"JA_JP"}, Language::kJapanese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LanguageOf(LanguageChoice::kLocale, c.localeLanguages), c.language);
  }
  // An explicit choice wins over a locale that says the opposite.
  EXPECT_EQ(LanguageOf(LanguageChoice::kJapanese, {"en"}), Language::kJapanese);
  EXPECT_EQ(LanguageOf(LanguageChoice::kEnglish, {"ja"}), Language::kEnglish);
}

}  // namespace
}  // namespace tdw::test
