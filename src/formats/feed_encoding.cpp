#include "formats/feed_encoding.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/charset.h"
#include "core/cp932.h"
#include "core/text.h"

namespace tdw {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct ByteOrderMark {
  std::string_view bytes;
  std::string_view encoding;
  size_t unit;  // bytes per code unit
  size_t low;   // offset of the low byte of a 16-bit unit
};

constexpr std::array<ByteOrderMark, 3> kByteOrderMarks = {{
    {"\xEF\xBB\xBF", "UTF-8", 1, 0},
    {"\xFF\xFE", "UTF-16LE", 2, 0},
    {"\xFE\xFF", "UTF-16BE", 2, 1},
}};

const ByteOrderMark* MarkOf(std::string_view bytes) {
  for (const ByteOrderMark& mark : kByteOrderMarks) {
    if (bytes.starts_with(mark.bytes)) return &mark;
  }
  return nullptr;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsOneOf(const std::string& label, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), label) != names.end();
}

// The length of the well-formed UTF-8 sequence at the front of `text`, 0 when it is malformed
// (overlong forms, surrogates and code points above U+10FFFF included).
size_t WellFormedLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t n = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < n || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// Valid runs are copied whole, so a text without a malformed byte is copied at once.
std::string MendUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (size_t i = 0; i < text.size();) {
    if (const size_t n = WellFormedLength(text.substr(i)); n > 0) {
      i += n;
      continue;
    }
    out.append(text.substr(copied, i - copied)).append(kReplacement);
    copied = ++i;
  }
  out.append(text.substr(copied));
  return out;
}

std::string Decode(std::string_view bytes, std::string_view encoding) {
  const std::string label = AsciiLower(encoding);
  if (IsOneOf(label, {"shift_jis", "shift-jis", "sjis", "x-sjis", "ms_kanji", "csshiftjis",
                      "windows-31j", "cp932", "ms932"})) {
    // Japanese documents that say Shift_JIS are written with Microsoft's extensions.
    return Cp932Decode(bytes);
  }
  std::string iconvName(encoding);
  if (IsOneOf(label,
              {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "us-ascii", "ascii"})) {
    // Documents that say Latin-1 hold windows-1252 quotes and dashes, as browsers assume.
    iconvName = "WINDOWS-1252";
  } else if (IsOneOf(label, {"euc-jp", "x-euc-jp", "eucjp"})) {
    // Microsoft's form maps the wave dash and the NEC signs as code page 932 does.
    iconvName = "EUC-JP-MS";
  }
  // Without a byte-order mark the document began with ASCII bytes, so it is no UTF-16 text,
  // whatever it declares.
  if (label.empty() || label == "utf-8" || label == "utf8" || label.starts_with("utf-16")) {
    return MendUtf8(bytes);
  }
  std::optional<std::string> decoded = DecodeCharset(bytes, iconvName);
  return decoded ? std::move(*decoded) : MendUtf8(bytes);
}

// The charset parameter of a Content-Type header value, "" when none.
std::string CharsetOf(std::string_view contentType) {
  const std::string lower = AsciiLower(contentType);
  const size_t key = lower.find("charset=");
  if (key == std::string::npos) return {};
  std::string_view value = std::string_view(contentType).substr(key + 8);
  value = value.substr(0, value.find(';'));
  while (!value.empty() && (IsBlank(value.back()) || value.back() == '"')) value.remove_suffix(1);
  while (!value.empty() && (IsBlank(value.front()) || value.front() == '"')) value.remove_prefix(1);
  return std::string(value);
}

}  // namespace

DocumentShape ShapeOf(std::string_view bytes) {
  size_t unit = 1;
  size_t low = 0;
  if (const ByteOrderMark* mark = MarkOf(bytes)) {
    bytes.remove_prefix(mark->bytes.size());
    unit = mark->unit;
    low = mark->low;
  }
  for (size_t i = 0; i + unit <= bytes.size(); i += unit) {
    if (unit == 2 && bytes[i + 1 - low] != '\0') return DocumentShape::kOther;
    const char c = bytes[i + low];
    if (IsBlank(c)) continue;
    if (c == '<') return DocumentShape::kXml;
    if (c == '{') return DocumentShape::kJson;
    return DocumentShape::kOther;
  }
  return DocumentShape::kOther;
}

std::string XmlDeclaredEncoding(std::string_view bytes) {
  if (const ByteOrderMark* mark = MarkOf(bytes)) bytes.remove_prefix(mark->bytes.size());
  while (!bytes.empty() && IsBlank(bytes.front())) bytes.remove_prefix(1);
  if (!bytes.starts_with("<?xml")) return {};
  const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  const size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return {};
  const size_t quote = declaration.find_first_of("\"'", key);
  if (quote == std::string_view::npos) return {};
  const size_t end = declaration.find(declaration[quote], quote + 1);
  if (end == std::string_view::npos) return {};
  return std::string(declaration.substr(quote + 1, end - quote - 1));
}

std::string NamedEncoding(std::string_view bytes, std::string_view contentType) {
  std::string encoding = XmlDeclaredEncoding(bytes);
  return encoding.empty() ? CharsetOf(contentType) : encoding;
}

std::string DecodeDocument(std::string_view bytes, std::string_view encoding) {
  std::string text;
  const ByteOrderMark* mark = MarkOf(bytes);
  if (mark == nullptr) {
    text = Decode(bytes, encoding);
  } else if (mark->unit == 1) {
    text = MendUtf8(bytes.substr(mark->bytes.size()));
  } else {
    text =
        DecodeCharset(bytes.substr(mark->bytes.size()), std::string(mark->encoding)).value_or("");
  }
  text.erase(0, std::min(text.size(), text.find_first_not_of(" \t\r\n")));
  return text;
}

}  // namespace tdw
