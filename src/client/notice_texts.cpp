/*
 * Translates a stored notice for display line by line: a line that equals a known source text is
 * replaced by its translation, the rest is kept byte for byte.
 */
#include "client/notice_texts.h"

#include <string_view>

namespace tdw {

namespace {

// A notice text not listed here is shown as stored.
constexpr UiText kNoticeTexts[] = {kErrorNoticeBody, kAddressChangedSubject,
                                   kAddressAnnouncedSubject, kAddressKeptLine,
                                   kAddressKeptSecureLine};

std::string ShownLine(std::string_view line) {
  for (const UiText& text : kNoticeTexts) {
    if (line == text.source) return Tr(text);
  }
  return std::string(line);
}

// Line by line, keeping the line breaks (CR LF or LF) as they are.
std::string ShownText(const std::string& stored) {
  std::string shown;
  size_t start = 0;
  // "a\n" gives starts 0 and 2, the second an empty line that adds nothing, and ends at 3.
  while (start <= stored.size()) {
    const size_t end = std::min(stored.find('\n', start), stored.size());
    std::string_view line(stored.data() + start, end - start);
    const bool cr = !line.empty() && line.back() == '\r';
    // With its CR a line would equal none of the texts.
    if (cr) line.remove_suffix(1);
    shown += ShownLine(line);
    if (cr) shown += '\r';
    if (end < stored.size()) shown += '\n';
    start = end + 1;
  }
  return shown;
}

}  // namespace

PopupInfo ShownRecord(const PopupInfo& record) {
  if (record.Kind != PostingKind::kNotice) return record;
  PopupInfo shown = record;
  shown.Subject = ShownText(record.Subject);
  shown.Body = ShownText(record.Body);
  return shown;
}

}  // namespace tdw
