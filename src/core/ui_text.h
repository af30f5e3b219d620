// The texts the user reads, for every layer below the user interface. Each text is written where
// it is used, in Japanese, the program's source language, and marked with TDW_TEXT so that
// lupdate collects it into translations/tidewell_*.ts (scripts/translations). The user interface
// installs a translator at start-up that gives a text in the user's language; without one
// (tdwtool, most tests) every text stays the Japanese it was written in. A text never becomes
// part of a stored file through Tr: what the stores keep is the same in every language.
//
// An operand (a path, a site's name, a number) stands in a text as %1 … %9, so that a composed
// text is translated whole and each language puts its operands where its grammar wants them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tdw {

struct UiText {
  const char* context;  // the group a translator sees the text in, named after its concept
  const char* source;   // the Japanese text, UTF-8
};

// lupdate reads TDW_TEXT as QT_TRANSLATE_NOOP: it must be written as a call with two string
// literals.
#define TDW_TEXT(context, source) (::tdw::UiText{context, source})

// Returns the translation of `source` in `context`, or `source` itself when there is none.
using Translator = std::string (*)(const char* context, const char* source);

// Installed once at start-up, before any other thread runs; nullptr gives the source texts.
void InstallTranslator(Translator translator);

// The text in the user's language.
std::string Tr(UiText text);
// The text in the user's language with %1 … %9 replaced by the operands, in one pass: an operand
// that holds "%1" stays as it is. A placeholder with no operand stays in the text.
std::string Tr(UiText text, std::initializer_list<std::string_view> operands);

// The same placeholder rule for a text that is translated already.
std::string FillPlaceholders(std::string_view text,
                             std::initializer_list<std::string_view> operands);

}  // namespace tdw
