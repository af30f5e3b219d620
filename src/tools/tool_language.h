// tdwtool speaks the language of the locale it runs in, by the rule of the client's windows when
// their user chose none (storage/language_choice.h): Japanese, the language the program's texts
// are written in, for a Japanese locale, English for any other. What it prints of the stores
// and of documents stays as stored.
#pragma once

#include <string>
#include <vector>

namespace tdw::tool {

// The locale's languages, most wanted first: those LANGUAGE lists when it is set, else the first
// of LC_ALL, LC_MESSAGES and LANG that is set.
std::vector<std::string> LocaleLanguages();

// Installs the English translation (core/ui_text.h) unless the locale asks for Japanese. Called
// once at start, before any text is made.
void SpeakTheLocalesLanguage();

}  // namespace tdw::tool
