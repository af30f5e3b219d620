// The language the user chose for the user interface, kept in the data folder in a file of its
// own, "TDWLANG.TXT" (docs/folders.md): the option store keeps its specified layout.
#pragma once

namespace tdw {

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

}  // namespace tdw
