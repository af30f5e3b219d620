#include "storage/language_choice.h"

#include <fstream>
#include <string>

#include "core/globals.h"
#include "storage/side_file.h"

namespace tdw {

namespace {

// One word and a line feed.
constexpr const char* kLocaleWord = "locale";
constexpr const char* kJapaneseWord = "ja";
constexpr const char* kEnglishWord = "en";

const char* WordOf(LanguageChoice choice) {
  switch (choice) {
    case LanguageChoice::kJapanese: return kJapaneseWord;
    case LanguageChoice::kEnglish: return kEnglishWord;
    case LanguageChoice::kLocale: break;
  }
  return kLocaleWord;
}

}  // namespace

LanguageChoice ReadLanguageChoice() {
  std::ifstream in(DataDir + kLanguageChoiceFileName, std::ios::binary);
  std::string word;
  if (!std::getline(in, word)) return LanguageChoice::kLocale;
  if (word == kJapaneseWord) return LanguageChoice::kJapanese;
  if (word == kEnglishWord) return LanguageChoice::kEnglish;
  return LanguageChoice::kLocale;
}

void WriteLanguageChoice(LanguageChoice choice) {
  ReplaceSideFile(DataDir + kLanguageChoiceFileName, std::string(WordOf(choice)) + "\n");
}

}  // namespace tdw
