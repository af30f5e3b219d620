// Feeds arbitrary documents to ReadFeed, under each of a few Content-Type headers and
// Content-Location values, and checks, besides memory safety, that what comes out is what postings
// may hold: well-formed UTF-8 without control characters, titles on one line, bodies in CR LF
// lines within their caps, local time stamps in the program's form, only web addresses to open,
// an enclosure that reads back as it was kept, and one item per identity. The decoders it reaches
// include UTF-16 and UTF-32 told by their first bytes, the guess of an undeclared encoding, base64
// and escaped Atom content, and items handed over one at a time as they are parsed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/enclosure.h"
#include "core/records.h"
#include "formats/feed_link.h"
#include "formats/feed_reader.h"
#include "formats/feed_text.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The number of characters of a well-formed UTF-8 text; aborts on a malformed one.
size_t CheckedCharacters(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    char32_t cp = lead;
    if (lead >= 0xF0) {
      n = 4;
      cp = lead & 0x07;
    } else if (lead >= 0xE0) {
      n = 3;
      cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
      n = 2;
      cp = lead & 0x1F;
    } else {
      Check(lead < 0x80);
    }
    Check(i + n <= text.size());
    for (size_t k = 1; k < n; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      Check((next & 0xC0) == 0x80);
      cp = (cp << 6) | (next & 0x3F);
    }
    constexpr std::array<char32_t, 4> kMinimum = {0, 0x80, 0x800, 0x10000};
    Check(cp >= kMinimum[n - 1] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF));
    i += n;
  }
  return count;
}

// No control character but those `allowed`.
void CheckNoControls(std::string_view text, std::string_view allowed) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    Check(byte >= 0x20 || allowed.find(c) != std::string_view::npos);
    Check(byte != 0x7F);
  }
}

void CheckLine(const std::string& text, size_t maxCharacters) {
  Check(CheckedCharacters(text) <= maxCharacters);
  CheckNoControls(text, "");
  Check(text.empty() || (text.front() != ' ' && text.back() != ' '));
}

void CheckBody(const std::string& body) {
  CheckNoControls(body, "\t\r\n");
  if (body.empty()) return;
  Check(body.ends_with("\r\n"));
  size_t lineBreaks = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\r') Check(i + 1 < body.size() && body[i + 1] == '\n');
    if (body[i] == '\n') {
      Check(i > 0 && body[i - 1] == '\r');
      ++lineBreaks;
    }
  }
  Check(CheckedCharacters(body) - lineBreaks <= tdw::kMaxBodyCharacters + 1);
}

void CheckLocalTime(const std::string& text) {
  if (text.empty()) return;
  constexpr std::string_view kShape = "0000/00/00 00:00:00";
  Check(text.size() == kShape.size());
  for (size_t i = 0; i < text.size(); ++i) {
    Check(kShape[i] == '0' ? (text[i] >= '0' && text[i] <= '9') : text[i] == kShape[i]);
  }
}

void CheckRecord(const tdw::PopupInfo& r, const tdw::Feed& feed) {
  Check(r.SiteName == feed.title && r.URL == feed.link);
  CheckLine(r.Subject, tdw::kMaxSubjectCharacters);
  CheckBody(r.Body);
  CheckLocalTime(r.UpdateDateTime);
  CheckLine(r.AdminEMail, r.AdminEMail.size());
  Check(r.AdminEMail.empty() || r.AdminEMail.find('@') != std::string::npos);
  for (const std::string* link : {&r.SendURL, &r.SendFile}) {
    CheckedCharacters(*link);
    CheckNoControls(*link, "");
    Check(link->empty() || tdw::IsWebAddress(*link));
  }
  // The enclosure, when there is one, is all that SendFile and Version hold, and reads back.
  const std::optional<tdw::Enclosure> enclosure = tdw::KeptEnclosure(r);
  Check(r.SendFile.empty() ? r.Version.empty() : enclosure && enclosure->address == r.SendFile);
  if (enclosure) {
    tdw::PopupInfo again;
    tdw::KeepEnclosure(again, *enclosure);
    Check(again.Version == r.Version);
  }
  Check(r.Kind == (!r.SendURL.empty()    ? tdw::PostingKind::kSendURL
                   : !r.SendFile.empty() ? tdw::PostingKind::kSendFile
                                         : tdw::PostingKind::kPlain));
  // Fields that feeds leave to the program: an UpdateURL would move the site.
  Check(r.UpdateCount.empty() && r.UpdateURL.empty());
}

constexpr std::array<std::string_view, 4> kContentTypes = {"", "text/xml; charset=Shift_JIS",
                                                           "application/rss+xml; charset=EUC-JP",
                                                           "text/html; charset=ISO-8859-1"};

constexpr std::array<std::string_view, 3> kContentLocations = {"", "/b/feed.xml",
                                                               "https://mirror.example/c/"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  const tdw::FeedReading reading = tdw::ReadFeed(
      document, {.contentType = kContentTypes[size % kContentTypes.size()],
                 .address = "feeds.example/a/feed.xml",
                 .contentLocation = kContentLocations[size % kContentLocations.size()]});
  if (reading.status != tdw::FeedStatus::kFeed) {
    Check(reading.feed == tdw::Feed{});
    Check(reading.status == tdw::FeedStatus::kNotAFeed ||
          reading.status == tdw::FeedStatus::kWebPage || !reading.problem.empty());
    return 0;
  }
  const tdw::Feed& feed = reading.feed;
  CheckLine(feed.title, tdw::kMaxSubjectCharacters);
  Check(feed.link.empty() || tdw::IsWebAddress(feed.link));
  std::set<std::string> identities;
  for (const tdw::FeedItem& item : feed.items) {
    CheckRecord(item.record, feed);
    CheckedCharacters(item.identity);
    CheckNoControls(item.identity, "\t\n");
    Check(identities.insert(item.identity).second);
  }
  return 0;
}
