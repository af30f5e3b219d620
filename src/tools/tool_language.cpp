/*
 * Picks the tool's language from the environment and, for English, installs a lookup into the
 * built-in table. A text is found by its context and Japanese source together, through a map built
 * on the first lookup.
 */
#include "tools/tool_language.h"

#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "core/ui_text.h"
#include "storage/language_choice.h"
#include "tools/translation_table.h"

namespace tdw::tool {

namespace {

std::string Key(std::string_view context, std::string_view source) {
  std::string key(context);
  key += '\x04';  // never in a context
  key += source;
  return key;
}

std::string English(const char* context, const char* source) {
  static const std::unordered_map<std::string, const char*> texts = [] {
    std::unordered_map<std::string, const char*> byKey;
    for (size_t i = 0; i < kTranslatedTextCount; ++i) {
      const TranslatedText& text = kTranslatedTexts[i];
      byKey.emplace(Key(text.context, text.source), text.translation);
    }
    return byKey;
  }();
  const auto found = texts.find(Key(context, source));
  // A text missing from the table comes out as its Japanese source instead of failing.
  return found == texts.end() ? source : found->second;
}

}  // namespace

std::vector<std::string> LocaleLanguages() {
  std::vector<std::string> languages;
  const char* listed = std::getenv("LANGUAGE");
  std::string_view rest = listed == nullptr ? "" : listed;
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    // Empty items are skipped: "ja::en" gives ja and en, while ":" gives none and leaves the
    // choice to the variables below.
    if (colon != 0) languages.emplace_back(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
  }
  if (!languages.empty()) return languages;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, so an empty LC_ALL still lets LC_MESSAGES or LANG decide.
    if (value != nullptr && *value != '\0') return {value};
  }
  return {};
}

void SpeakTheLocalesLanguage() {
  if (LanguageOfLocale(LocaleLanguages()) == Language::kEnglish) InstallTranslator(English);
}

}  // namespace tdw::tool
