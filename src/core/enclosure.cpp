#include "core/enclosure.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "core/text.h"
#include "core/ui_text.h"

namespace tdw {

namespace {

// Version of a record that keeps an enclosure: "enclosure", then "; type=" and "; length="
// when known. Popup information writes its own version text there, never in this form.
constexpr std::string_view kMark = "enclosure";
constexpr std::string_view kType = "; type=";
constexpr std::string_view kLength = "; length=";

std::optional<uint64_t> NumberOf(std::string_view digits) {
  if (digits.empty() || digits.size() > 19) return std::nullopt;
  uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

// The parameter's value in `text`, up to the next "; ".
std::string_view Parameter(std::string_view text, std::string_view key) {
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return {};
  const std::string_view value = text.substr(at + key.size());
  return value.substr(0, value.find(';'));
}

std::string SizeText(uint64_t bytes) {
  constexpr std::array<const char*, 4> kUnits = {"KB", "MB", "GB", "TB"};
  if (bytes < 1024) return Tr(TDW_TEXT("Enclosure", "%1 バイト"), {std::to_string(bytes)});
  double size = static_cast<double>(bytes) / 1024;
  size_t unit = 0;
  while (size >= 1024 && unit + 1 < kUnits.size()) {
    size /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", size, kUnits[unit]);
  return text;
}

// Feeds keep only enclosures of http and https addresses; a popup information posting that sends
// a file of this machine stays a sent file, whatever its Version says.
bool IsWebAddress(std::string_view address) {
  return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

}  // namespace

void KeepEnclosure(PopupInfo& record, const Enclosure& enclosure) {
  record.SendFile = enclosure.address;
  record.Version = std::string(kMark);
  if (!enclosure.type.empty()) record.Version += std::string(kType) + enclosure.type;
  if (enclosure.bytes) record.Version += std::string(kLength) + std::to_string(*enclosure.bytes);
}

std::optional<Enclosure> KeptEnclosure(const PopupInfo& record) {
  const std::string_view version = record.Version;
  if (!IsWebAddress(record.SendFile) || !version.starts_with(kMark)) return std::nullopt;
  const std::string_view rest = version.substr(kMark.size());
  if (!rest.empty() && !rest.starts_with(";")) return std::nullopt;
  return Enclosure{record.SendFile, std::string(Parameter(rest, kType)),
                   NumberOf(Parameter(rest, kLength))};
}

std::string EnclosureCaption(const Enclosure& enclosure) {
  if (!enclosure.bytes) return enclosure.type;
  if (enclosure.type.empty()) return SizeText(*enclosure.bytes);
  // %1 is the type, %2 the size.
  return Tr(TDW_TEXT("Enclosure", "%1・%2"), {enclosure.type, SizeText(*enclosure.bytes)});
}

}  // namespace tdw
