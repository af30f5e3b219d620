// The language the user chose for the user interface, kept in the data folder in a file of its
// own, "TDWLANG.TXT" (docs/folders.md): the option store keeps its specified layout; and the
// language a locale asks for, by the one rule of the client's windows and of tdwtool.
#pragma once

#include <string>
#include <vector>

namespace tdw {

enum class Language { kJapanese, kEnglish };

inline constexpr const char* kLanguageChoiceFileName = "TDWLANG.TXT";

enum class LanguageChoice {
  kLocale,  // the language of the user's locale: Japanese for ja*, English for any other
  kJapanese,
  kEnglish,
};

// The choice kept in DataDir; kLocale when the file is missing, unreadable or holds anything else.
LanguageChoice ReadLanguageChoice();

// Replaces the file whole, so that it never holds half a choice. A failure names the file.
void WriteLanguageChoice(LanguageChoice choice);

// The language that the locale's languages ask for, most wanted first, each written as a locale
// or a language tag ("ja_JP.UTF-8", "ja-JP", "en"): the first of them that is Japanese or
// English, and English when none is.
Language LanguageOfLocale(const std::vector<std::string>& localeLanguages);

// The language the choice asks for, the locale deciding kLocale.
Language LanguageOf(LanguageChoice choice, const std::vector<std::string>& localeLanguages);

}  // namespace tdw
