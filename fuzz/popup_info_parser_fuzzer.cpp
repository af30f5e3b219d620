// Feeds arbitrary documents to ParsePopupInfo the way the site check does and checks, besides
// memory safety, that every call makes progress and that the records equal those of a plain
// model that splits the whole remaining text into lines and rebuilds the rest on every call.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "core/text.h"
#include "formats/popup_info_parser.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void ModelHeaderLine(const std::string& line, tdw::PopupInfo& r) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return;
  const std::string key = tdw::Trim(line.substr(0, colon));
  const std::string value = tdw::Trim(line.substr(colon + 1));
  if (key == "Version") r.Version = value;
  if (key == "SiteName") r.SiteName = value;
  if (key == "AdminEMail") r.AdminEMail = value;
  if (key == "Subject") r.Subject = value;
  if (key == "UpdateDateTime") r.UpdateDateTime = value;
  if (key == "UpdateCount") r.UpdateCount = value;
  if (key == "URL") r.URL = value;
  if (key == "UpdateURL") r.UpdateURL = value;
  if (key == "SendURL") r.SendURL = value, r.Kind = tdw::PostingKind::kSendURL;
  if (key == "SendFile") r.SendFile = value, r.Kind = tdw::PostingKind::kSendFile;
}

// The parse of one posting, step by step over the lines of the whole text.
void ModelParse(std::string& text, tdw::PopupInfo& r) {
  const std::vector<std::string> lines = tdw::SplitLines(text);
  size_t i = 0;
  while (i < lines.size() && !lines[i].empty()) ModelHeaderLine(lines[i++], r);
  std::string rest;
  if (i < lines.size()) {
    size_t j = i + 1;
    while (j < lines.size() && (lines[j].empty() || lines[j][0] != '\x01')) {
      r.Body += lines[j++] + "\r\n";
    }
    for (++j; j < lines.size(); ++j) rest += lines[j] + "\r\n";
  }
  text = rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string document(reinterpret_cast<const char*>(data), size);

  std::vector<tdw::PopupInfo> records;
  std::string_view text = document;
  while (!text.empty()) {
    const size_t before = text.size();
    tdw::PopupInfo record;
    tdw::ParsePopupInfo(text, record);
    Check(text.size() < before);
    // The rest is a view into the document itself, never a copy.
    Check(text.empty() || (text.data() >= document.data() &&
                           text.data() + text.size() <= document.data() + document.size()));
    Check(record.Kind == tdw::PostingKind::kPlain || record.Kind == tdw::PostingKind::kSendFile ||
          record.Kind == tdw::PostingKind::kSendURL);
    records.push_back(record);
  }

  std::vector<tdw::PopupInfo> expected;
  for (std::string model = document; !model.empty();) {
    tdw::PopupInfo record;
    ModelParse(model, record);
    expected.push_back(record);
  }
  Check(records == expected);
  return 0;
}
