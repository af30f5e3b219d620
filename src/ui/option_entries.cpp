/*
 * Checks the entries one after another and stops at the first fault, giving the message and the
 * text box it belongs to. The order matters within the reload time: digits first, then emptiness,
 * then the range, because the range helpers rely on both earlier checks. They work on the trimmed
 * text without its leading zeros, so 05 counts as 5.
 */
#include "ui/option_entries.h"

#include <string_view>

#include "core/messages.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/ui_text.h"
#include "storage/option_store.h"

namespace tdw {

namespace {

constexpr UiText kNotDigits = TDW_TEXT("frmOption", "数字以外の文字が入力されています。");
constexpr UiText kAtLeastOne = TDW_TEXT("frmOption", "0以上の値を入力して下さい。");
constexpr UiText kAtMostSixty = TDW_TEXT("frmOption", "60以下の値を入力して下さい。");

// The trimmed text holds only digits (checked before); at most two of them reach here from the
// box, but a longer text must still compare as large.
bool ExceedsSixty(const std::string& digits) {
  const std::string value = Trim(digits);
  const size_t first = value.find_first_not_of('0');
  if (first == std::string::npos) return false;
  const std::string significant = value.substr(first);
  // Length settles large numbers before stoi could overflow: 060 becomes 60 and passes, while 100
  // has three digits and is refused.
  return significant.size() > 2 || std::stoi(significant) > 60;
}

// An empty text counts as zero here too, so emptiness must be ruled out before.
bool IsZero(const std::string& digits) {
  return Trim(digits).find_first_not_of('0') == std::string::npos;
}

}  // namespace

std::optional<EntryFault> FindEntryFault(const OptionEntries& e) {
  using F = OptionField;
  if (e.useProxy) {
    if (Trim(e.proxyAddress).empty()) return EntryFault{Tr(kNoValueText), F::ProxyAddress};
    if (!IsDigits(e.proxyPort, true)) return EntryFault{Tr(kNotDigits), F::ProxyPort};
    if (Trim(e.proxyPort).empty()) return EntryFault{Tr(kNoValueText), F::ProxyPort};
  }
  if (!IsDigits(e.reloadTime, true)) return EntryFault{Tr(kNotDigits), F::ReloadTime};
  if (Trim(e.reloadTime).empty()) return EntryFault{Tr(kNoValueText), F::ReloadTime};
  if (IsZero(e.reloadTime)) return EntryFault{Tr(kAtLeastOne), F::ReloadTime};
  if (ExceedsSixty(e.reloadTime)) return EntryFault{Tr(kAtMostSixty), F::ReloadTime};
  if (e.useWav && !FileExists(e.wavFile)) {
    return EntryFault{Tr(kWavFileMissingText), F::WavFile};
  }
  return std::nullopt;
}

}  // namespace tdw
