/*
 * Looks texts up through one unsynchronised function pointer, then fills in operands, so
 * placeholders are sought in the translated text rather than in the source.
 */
#include "core/ui_text.h"

namespace tdw {

namespace {
Translator installed = nullptr;
}

void InstallTranslator(Translator translator) { installed = translator; }

std::string Tr(UiText text) {
  return installed == nullptr ? std::string(text.source) : installed(text.context, text.source);
}

std::string Tr(UiText text, std::initializer_list<std::string_view> operands) {
  return FillPlaceholders(Tr(text), operands);
}

std::string FillPlaceholders(std::string_view text,
                             std::initializer_list<std::string_view> operands) {
  std::string filled;
  filled.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The index is checked before use: with two operands, %2 gives index 1 and is replaced, while
    // %3 gives 2 and is copied as written.
    const bool placeholder = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' &&
                             text[i + 1] <= '9' &&
                             static_cast<size_t>(text[i + 1] - '1') < operands.size();
    if (!placeholder) {
      filled += text[i];
      continue;
    }
    filled += *(operands.begin() + (text[i + 1] - '1'));
    ++i;
  }
  return filled;
}

}  // namespace tdw
