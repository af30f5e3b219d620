/*
 * Keeps the user's language choice as one word in a small file and turns that choice, or else the
 * locale's list of languages, into the language to show. Reading and writing share the same words,
 * so a changed word would make files already written read as kLocale.
 */
#include "storage/language_choice.h"

#include <fstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/text.h"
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
  // The match is exact: "JA", or "ja" followed by a carriage return, reads as kLocale.
  if (word == kJapaneseWord) return LanguageChoice::kJapanese;
  if (word == kEnglishWord) return LanguageChoice::kEnglish;
  return LanguageChoice::kLocale;
}

void WriteLanguageChoice(LanguageChoice choice) {
  ReplaceSideFile(DataDir + kLanguageChoiceFileName, std::string(WordOf(choice)) + "\n");
}

Language LanguageOfLocale(const std::vector<std::string>& localeLanguages) {
  for (const std::string& tag : localeLanguages) {
    // The language is what comes before the territory, the code set and the modifier.
    const std::string language = AsciiLower(tag.substr(0, tag.find_first_of("-_.@")));
    // "ja_JP.UTF-8" is cut to "ja" and matches; "fr_FR" gives "fr", which matches neither, so the
    // next tag is tried. A tag with no separator is compared whole.
    if (language == "ja") return Language::kJapanese;
    if (language == "en") return Language::kEnglish;
  }
  return Language::kEnglish;
}

Language LanguageOf(LanguageChoice choice, const std::vector<std::string>& localeLanguages) {
  switch (choice) {
    case LanguageChoice::kJapanese: return Language::kJapanese;
    case LanguageChoice::kEnglish: return Language::kEnglish;
    case LanguageChoice::kLocale: break;
  }
  return LanguageOfLocale(localeLanguages);
}

}  // namespace tdw
