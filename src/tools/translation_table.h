// The finished texts of the program's English translation, built into tdwtool from
// translations/tidewell_en.ts by translations/translation_table.py, so that the tool speaks
// English without Qt (tools/tool_language.h).
#pragma once

#include <cstddef>
#include <iterator>

namespace tdw::tool {

struct TranslatedText {
  const char* context;  // as TDW_TEXT names it
  const char* source;   // the Japanese text
  const char* translation;
};

extern const TranslatedText kTranslatedTexts[];
extern const size_t kTranslatedTextCount;

}  // namespace tdw::tool
