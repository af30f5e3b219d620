#include "formats/popup_info_parser.h"

#include <array>
#include <string>

#include "core/text.h"

namespace tdw {

namespace {

constexpr char kSeparatorMark = '\x01';

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Walks the lines of a text that does not end with a line end. CR LF, a lone CR and a lone LF
// each end one line; an empty text holds one empty line.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool HasMore() const { return !done_; }

  std::string_view Next() {
    const size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) {
      done_ = true;
      const std::string_view line = text_.substr(pos_);
      pos_ = text_.size();
      return line;
    }
    const std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return line;
  }

  // Everything after the line last returned.
  std::string_view Rest() const { return done_ ? std::string_view() : text_.substr(pos_); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  bool done_ = false;
};

struct HeaderKey {
  std::string_view key;
  std::string PopupInfo::*field;
};

constexpr std::array<HeaderKey, 10> kHeaderKeys = {{
    {"Version", &PopupInfo::Version},
    {"SiteName", &PopupInfo::SiteName},
    {"AdminEMail", &PopupInfo::AdminEMail},
    {"Subject", &PopupInfo::Subject},
    {"UpdateDateTime", &PopupInfo::UpdateDateTime},
    {"UpdateCount", &PopupInfo::UpdateCount},
    {"URL", &PopupInfo::URL},
    {"UpdateURL", &PopupInfo::UpdateURL},
    {"SendURL", &PopupInfo::SendURL},
    {"SendFile", &PopupInfo::SendFile},
}};

// Only U+0020 is trimmed around keys and values: a tab or an ideographic space is part of them.
void ReadHeaderLine(std::string_view line, PopupInfo& record) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string key = Trim(line.substr(0, colon));
  for (const HeaderKey& known : kHeaderKeys) {
    if (known.key != key) continue;
    record.*known.field = Trim(line.substr(colon + 1));
    if (known.field == &PopupInfo::SendURL) record.Kind = PostingKind::kSendURL;
    if (known.field == &PopupInfo::SendFile) record.Kind = PostingKind::kSendFile;
    return;
  }
}

bool IsSeparator(std::string_view line) { return !line.empty() && line.front() == kSeparatorMark; }

}  // namespace

void ParsePopupInfo(std::string_view& text, PopupInfo& record) {
  // Empty lines at the end of the text never count. Once dropped here, the rest handed back never
  // ends with a line end again, so the loop over a document stays linear.
  while (!text.empty() && IsLineEnd(text.back())) text.remove_suffix(1);

  LineReader lines(text);
  bool headerClosed = false;
  while (lines.HasMore()) {
    const std::string_view line = lines.Next();
    if (line.empty()) {
      headerClosed = true;
      break;
    }
    ReadHeaderLine(line, record);
  }
  // A header never closed by an empty line swallows the whole text, separators included.
  if (!headerClosed) {
    text = {};
    return;
  }
  while (lines.HasMore()) {
    const std::string_view line = lines.Next();
    if (IsSeparator(line)) {
      text = lines.Rest();
      return;
    }
    record.Body.append(line);
    record.Body.append("\r\n");
  }
  text = {};
}

}  // namespace tdw
