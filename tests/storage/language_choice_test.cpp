#include "storage/language_choice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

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
    std::filesystem::remove(DataDir + kLanguageChoiceFileName);
    if (c.bytes != nullptr) WriteFile("dat/" + std::string(kLanguageChoiceFileName), c.bytes);
    EXPECT_EQ(ReadLanguageChoice(), c.choice);
  }
}

TEST_F(LanguageChoiceTest, EachChoiceIsReadBackAsWritten) {
  for (const LanguageChoice choice :
       {LanguageChoice::kEnglish, LanguageChoice::kJapanese, LanguageChoice::kLocale}) {
    WriteLanguageChoice(choice);
    EXPECT_EQ(ReadLanguageChoice(), choice);
  }
}

TEST_F(LanguageChoiceTest, AFileThatCannotBeWrittenIsNamedAndTheOldChoiceStays) {
  WriteLanguageChoice(LanguageChoice::kEnglish);
  InjectFileFault(FileOp::kWrite, 1, ENOSPC);
  const std::string path = DataDir + kLanguageChoiceFileName;
  platform.ExpectMessage(path + "への書き込み時にエラーが発生しました。", MessageStyle::kStop);
  EXPECT_FALSE(RunUserCommand([] { WriteLanguageChoice(LanguageChoice::kJapanese); }));
  ClearFileFault();
  EXPECT_EQ(ReadLanguageChoice(), LanguageChoice::kEnglish);
}

}  // namespace
}  // namespace tdw::test
