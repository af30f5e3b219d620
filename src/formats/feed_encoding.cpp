#include "formats/feed_encoding.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/charset.h"
#include "core/cp932.h"
#include "core/text.h"
#include "formats/encoding_guess.h"

namespace tdw {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// How a document writes its characters, told from its first bytes.
struct UnicodeForm {
  std::string_view encoding;  // "" for a form of 8-bit units that names no encoding itself
  size_t markBytes = 0;       // the byte-order mark's length
  size_t unit = 1;            // bytes per code unit
  bool bigEndian = false;
};

// Byte-order marks, and the first bytes of "<" in UTF-16 and UTF-32 without one: an XML document
// begins with "<", so its first bytes tell its form. UTF-32's marks begin as UTF-16's do, so they
// come first.
UnicodeForm FormOf(std::string_view bytes) {
  const auto starts = [&](std::string_view prefix) { return bytes.starts_with(prefix); };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF")) return {"UTF-8", 3, 1, false};
  if (starts("\0\0\xFE\xFF"sv)) return {"UTF-32BE", 4, 4, true};
  if (starts("\xFF\xFE\0\0"sv)) return {"UTF-32LE", 4, 4, false};
  if (starts("\xFE\xFF")) return {"UTF-16BE", 2, 2, true};
  if (starts("\xFF\xFE")) return {"UTF-16LE", 2, 2, false};
  if (starts("\0\0\0<"sv)) return {"UTF-32BE", 0, 4, true};
  if (starts("<\0\0\0"sv)) return {"UTF-32LE", 0, 4, false};
  if (bytes.size() >= 4 && starts("\0<"sv) && bytes[2] == '\0' && bytes[3] != '\0') {
    return {"UTF-16BE", 0, 2, true};
  }
  if (bytes.size() >= 4 && starts("<\0"sv) && bytes[2] != '\0' && bytes[3] == '\0') {
    return {"UTF-16LE", 0, 2, false};
  }
  return {};
}

// The first code units of the document after its byte-order mark, at most `count` of them, each
// as its ASCII character, or 0x80 for one that is none: enough to read what a document begins
// with in any of its forms.
std::string AsciiStart(std::string_view bytes, size_t count) {
  const UnicodeForm form = FormOf(bytes);
  bytes.remove_prefix(form.markBytes);
  std::string start;
  for (size_t i = 0; i + form.unit <= bytes.size() && start.size() < count; i += form.unit) {
    uint32_t unit = 0;
    for (size_t k = 0; k < form.unit; ++k) {
      const auto byte =
          static_cast<unsigned char>(bytes[i + (form.bigEndian ? k : form.unit - 1 - k)]);
      unit = (unit << 8) | byte;
    }
    start += unit < 0x80 ? static_cast<char>(unit) : '\x80';
  }
  return start;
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

// What MendUtf8 found in a text.
struct Utf8Mending {
  size_t malformed = 0;  // bytes replaced by U+FFFD
  size_t multibyte = 0;  // well-formed sequences of more than one byte
};

// Valid runs are copied whole, so a text without a malformed byte is copied at once.
std::string MendUtf8(std::string_view text, Utf8Mending* found = nullptr) {
  std::string out;
  out.reserve(text.size());
  Utf8Mending counts;
  size_t copied = 0;
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    if (const size_t n = WellFormedLength(text.substr(i)); n > 0) {
      ++counts.multibyte;
      i += n;
      continue;
    }
    ++counts.malformed;
    out.append(text.substr(copied, i - copied)).append(kReplacement);
    copied = ++i;
  }
  out.append(text.substr(copied));
  if (found != nullptr) *found = counts;
  return out;
}

std::string DecodeNamed(std::string_view bytes, std::string_view iconvName);

// A document that names no encoding is UTF-8 when its bytes are, even with the odd broken
// sequence among many good ones (a cut or a stray byte). Else its encoding is guessed.
std::string DecodeUndeclared(std::string_view bytes) {
  Utf8Mending found;
  std::string text = MendUtf8(bytes, &found);
  const bool jisEscapes = found.multibyte == 0 && bytes.find("\x1B$") != std::string_view::npos;
  if (!jisEscapes && found.malformed * 8 <= found.multibyte) return text;
  const std::string_view guess = GuessEncoding(bytes);
  return guess == "UTF-8" ? text : DecodeNamed(bytes, guess);
}

// `iconvName` after the names browsers read otherwise have been mapped.
std::string DecodeNamed(std::string_view bytes, std::string_view iconvName) {
  if (iconvName == "CP932") return Cp932Decode(bytes);
  std::optional<std::string> decoded = DecodeCharset(bytes, std::string(iconvName));
  return decoded ? std::move(*decoded) : DecodeUndeclared(bytes);
}

std::string Decode(std::string_view bytes, std::string_view encoding) {
  const std::string label = AsciiLower(TrimBlanks(encoding));
  if (label.empty()) return DecodeUndeclared(bytes);
  // Without a byte-order mark or the byte pattern of UTF-16 the document began with ASCII bytes,
  // so it is no UTF-16 text, whatever it declares.
  if (label == "utf-8" || label == "utf8" || label.starts_with("utf-16")) return MendUtf8(bytes);
  if (IsOneOf(label, {"shift_jis", "shift-jis", "sjis", "x-sjis", "ms_kanji", "csshiftjis",
                      "windows-31j", "cp932", "ms932"})) {
    // Japanese documents that say Shift_JIS are written with Microsoft's extensions.
    return Cp932Decode(bytes);
  }
  if (IsOneOf(label, {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1",
                      "us-ascii", "ascii", "cp819", "ibm819", "iso-ir-100"})) {
    // Documents that say Latin-1 hold windows-1252 quotes and dashes, as browsers assume.
    return DecodeNamed(bytes, "WINDOWS-1252");
  }
  if (IsOneOf(label, {"euc-jp", "x-euc-jp", "eucjp"})) {
    // Microsoft's form maps the wave dash and the NEC signs as code page 932 does.
    return DecodeNamed(bytes, "EUC-JP-MS");
  }
  // A name iconv does not know says no more than no name at all.
  return DecodeNamed(bytes, encoding);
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
  for (size_t count = 64;; count *= 4) {
    const std::string start = AsciiStart(bytes, count);
    const size_t first = start.find_first_not_of(" \t\r\n");
    if (first != std::string::npos) {
      if (start[first] == '<') return DocumentShape::kXml;
      if (start[first] == '{') return DocumentShape::kJson;
      return DocumentShape::kOther;
    }
    if (start.size() < count) return DocumentShape::kOther;
  }
}

bool IsHtmlPage(std::string_view bytes) {
  // A page's comments and declaration come first; a page whose start is longer than this is read
  // as any other document.
  const std::string start = AsciiLower(AsciiStart(bytes, 4096));
  std::string_view rest = start;
  const auto skipBlanks = [&] {
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t\r\n")));
  };
  const auto skipPast = [&](std::string_view open, std::string_view close) {
    if (!rest.starts_with(open)) return false;
    const size_t end = rest.find(close, open.size());
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + close.size());
    return true;
  };
  do {
    skipBlanks();
  } while (skipPast("<?", "?>") || skipPast("<!--", "-->"));
  const auto endsWord = [&](size_t length) {
    return rest.size() > length &&
           std::string_view(" \t\r\n>/").find(rest[length]) != std::string_view::npos;
  };
  constexpr std::string_view kHtmlDoctype = "<!doctype html";
  if (rest.starts_with(kHtmlDoctype)) return endsWord(kHtmlDoctype.size());
  // A page may leave out its <html> and begin with its <head>, its <body>, a <title> or any other
  // element: a document that begins with one of HTML's elements is a page ("Object Moved"), as
  // no feed and no popup information ever does.
  if (!rest.starts_with('<')) return false;
  const size_t nameLength =
      std::min(rest.size(), rest.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", 1));
  if (nameLength == 1 || !endsWord(nameLength)) return false;
  const std::string name(rest.substr(1, nameLength - 1));
  return htmlTagLookup(reinterpret_cast<const xmlChar*>(name.c_str())) != nullptr;
}

std::string XmlDeclaredEncoding(std::string_view bytes) {
  const std::string start = AsciiStart(bytes, 1024);
  std::string_view text = start;
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t\r\n")));
  if (!text.starts_with("<?xml")) return {};
  const std::string_view declaration = text.substr(0, text.find("?>"));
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
  const UnicodeForm form = FormOf(bytes);
  std::string text;
  if (form.encoding.empty()) {
    text = Decode(bytes, encoding);
  } else if (form.unit == 1) {
    text = MendUtf8(bytes.substr(form.markBytes));
  } else {
    text = DecodeCharset(bytes.substr(form.markBytes), std::string(form.encoding), form.unit)
               .value_or("");
  }
  text.erase(0, std::min(text.size(), text.find_first_not_of(" \t\r\n")));
  return text;
}

}  // namespace tdw
