#include "formats/html_text.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unordered_map>

#include "core/text.h"
#include "core/utf8.h"

namespace tdw {

namespace {

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Serves both tag names and reference names; ":" belongs to it so that Read can take a whole
// prefixed name and then cut the prefix off.
bool IsNameChar(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == ':' || c == '-' || c == '_';
}

// Decodes the character reference at `pos` (which holds "&") into `out` and returns the
// position after it, or returns `pos` when no complete reference stands there.
size_t ReadReference(std::string_view text, size_t pos, std::string& out) {
  size_t i = pos + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const size_t digits = i;
    char32_t cp = 0;
    // At most eight digits are read, so cp cannot overflow: eight hex digits just fill 32 bits. A
    // ninth digit stands where the ";" is required, and the whole reference then stays text.
    for (; i < text.size() && i - digits < 8; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (hex && std::isxdigit(c)) {
        cp = cp * 16 + static_cast<char32_t>(std::isdigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
      } else if (!hex && std::isdigit(c)) {
        cp = cp * 10 + (c - '0');
      } else {
        break;
      }
    }
    if (i == digits || i >= text.size() || text[i] != ';') return pos;
    AppendUtf8(out, cp);
    return i + 1;
  }
  const size_t name = i;
  while (i < text.size() && i - name < 32 && IsNameChar(text[i])) ++i;
  if (i == name || i >= text.size() || text[i] != ';') return pos;
  // The length limit above keeps a stray "&" from starting a long scan. A name the lookup does not
  // know returns `pos`, so the caller writes the "&" and the name as they stand.
  const std::optional<std::string> character = HtmlNamedCharacter(text.substr(name, i - name));
  if (!character) return pos;
  out += *character;
  return i + 1;
}

struct Tag {
  std::string name;  // lower case, without a namespace prefix; "" for comments and declarations
  bool closing = false;
  size_t end = 0;  // the position after the tag
};

// Finds the tags of one fragment. A tag ends at the first ">" outside quoted attribute values;
// once a quote is seen left open to the end of the fragment, quotes no longer count, so that no
// "<" is ever scanned to the end more than once and reading stays linear.
class TagReader {
 public:
  // The last ">" is found once, so that every "<" after it is known to be text without another
  // search.
  explicit TagReader(std::string_view html) : html_(html), lastClose_(html.rfind('>')) {}

  // The tag, comment or declaration at `pos` (which holds "<"); nothing when the "<" is text.
  std::optional<Tag> Read(size_t pos) {
    if (html_.substr(pos).starts_with("<!--")) {
      // An unclosed comment swallows the rest of the fragment.
      const size_t close = html_.find("-->", pos + 4);
      return Tag{"", false, close == std::string_view::npos ? html_.size() : close + 3};
    }
    // Past this check a ">" lies after `pos`, which is why the code below indexes html_ without
    // bounds checks: each step stops at that ">" at the latest.
    if (lastClose_ == std::string_view::npos || pos > lastClose_) return std::nullopt;
    Tag tag;
    size_t i = pos + 1;
    if (html_[i] == '!' || html_[i] == '?') {
      tag.end = html_.find('>', i) + 1;
      return tag;
    }
    if (html_[i] == '/') {
      tag.closing = true;
      ++i;
    }
    // A "<" before a space or a digit is text, as in "1 < 2 > 0".
    if (!IsAsciiLetter(html_[i])) return std::nullopt;
    const size_t name = i;
    while (IsNameChar(html_[i])) ++i;
    std::string_view tagName = html_.substr(name, i - name);
    // Only the part after the last colon counts, so "<xhtml:p>" breaks paragraphs like "<p>".
    if (const size_t colon = tagName.rfind(':'); colon != std::string_view::npos) {
      tagName.remove_prefix(colon + 1);
    }
    tag.name = AsciiLower(tagName);
    tag.end = EndOfTag(i) + 1;
    return tag;
  }

 private:
  // The position of the ">" that ends the tag whose attributes begin at `pos`; one exists, since
  // pos comes before the last ">".
  size_t EndOfTag(size_t pos) {
    // With quotes counted, the ">" inside title="x>y" does not end the tag. If no ">" outside
    // quotes turns up, the plain search below takes the first one instead, and the cleared flag
    // makes later tags do the same. The flag lasts as long as the reader, so the result for a tag
    // can depend on those read before it.
    if (quotesCount_) {
      char quote = 0;
      for (size_t i = pos; i < html_.size(); ++i) {
        const char c = html_[i];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          return i;
        }
      }
      quotesCount_ = false;
    }
    return html_.find('>', pos);
  }

  std::string_view html_;
  size_t lastClose_;
  bool quotesCount_ = true;
};

bool IsOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsParagraph(const std::string& name) {
  return IsOneOf(name, {"p", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "pre", "ul", "ol",
                        "dl", "table", "hr", "figure"});
}

bool IsLineBlock(const std::string& name) {
  return IsOneOf(name,
                 {"div", "li", "tr", "dt", "dd", "section", "article", "header", "footer", "aside",
                  "nav", "main", "address", "figcaption", "caption", "form", "center"});
}

// Collects the text with white space collapsed outside <pre>.
class TextBuilder {
 public:
  void Text(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
      if (!IsBreak(text[i])) {
        const size_t start = i;
        while (i < text.size() && !IsBreak(text[i])) ++i;
        // A held-back space is written only between two pieces of text on one line: "a <br> b"
        // gives "a", a line break and "b", with no space on either side of the break.
        if (pendingSpace_ && !out_.empty() && out_.back() != '\n') out_ += ' ';
        pendingSpace_ = false;
        out_.append(text.substr(start, i - start));
      } else if (!pre_) {
        pendingSpace_ = true;
        ++i;
      } else {
        // A "\r" in <pre> is dropped, so "\r\n" gives one line break; spaces and tabs there are
        // ordinary text.
        if (text[i] == '\n') LineBreak();
        ++i;
      }
    }
  }
  void Space() { pendingSpace_ = true; }
  void LineBreak() {
    out_ += '\n';
    pendingSpace_ = false;
  }
  void EndLine() {
    if (!out_.empty() && out_.back() != '\n') out_ += '\n';
    pendingSpace_ = false;
  }
  // Adds only what is missing to make one blank line, so "a<p>b</p><p>c" gives "a\n\nb\n\nc"
  // although a closing and an opening tag meet. At the start of the output nothing is added.
  void EndParagraph() {
    EndLine();
    if (!out_.empty() && !out_.ends_with("\n\n")) out_ += '\n';
  }
  void SetPre(bool on) { pre_ = on; }
  std::string Take() { return std::move(out_); }

 private:
  // White space ends a run of text; in <pre> only line ends do.
  bool IsBreak(char c) const { return pre_ ? c == '\n' || c == '\r' : IsHtmlSpace(c); }

  std::string out_;
  bool pendingSpace_ = false;
  bool pre_ = false;
};

// Opening and closing tags break alike; only <pre> and the bullet of <li> depend on which it is.
// Names not listed, such as "b" or "a", leave the text running on.
void ApplyTag(const Tag& tag, TextBuilder& text) {
  if (tag.name == "br") {
    text.LineBreak();
  } else if (IsParagraph(tag.name)) {
    text.EndParagraph();
    if (tag.name == "pre") text.SetPre(!tag.closing);
  } else if (IsLineBlock(tag.name)) {
    text.EndLine();
    // Part of the posting's stored text, so never translated.
    if (tag.name == "li" && !tag.closing) text.Text("・");
  } else if (tag.name == "td" || tag.name == "th") {
    text.Space();
  }
}

// The position after the element whose content is never text (a script or a style).
size_t SkipRawText(std::string_view html, size_t pos, const std::string& name) {
  const std::string close = "</" + name;
  for (size_t i = html.find("</", pos); i != std::string_view::npos; i = html.find("</", i + 2)) {
    if (AsciiEqualNoCase(html.substr(i, close.size()), close)) {
      const size_t end = html.find('>', i);
      return end == std::string_view::npos ? html.size() : end + 1;
    }
  }
  return html.size();
}

// Uses a reader of its own, so the quote state it leaves behind does not affect the pass that
// follows.
bool HasMarkup(std::string_view html) {
  TagReader tags(html);
  for (size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i + 1)) {
    if (tags.Read(i)) return true;
  }
  return false;
}

}  // namespace

size_t FindMarkupStart(std::string_view text, size_t pos) {
  for (; pos < text.size(); ++pos) {
    if (text[pos] == '<' || text[pos] == '&') return pos;
  }
  return std::string_view::npos;
}

std::optional<std::string> HtmlNamedCharacter(std::string_view name) {
  // libxml2 finds a name by comparing it with each of HTML 4's 253 in turn, which a document of
  // many references would pay at each one: its table is read once into a map, through the one
  // look-up libxml2 offers by character (every character of the table has one name).
  static const auto* const kNames = [] {
    auto* names = new std::unordered_map<std::string_view, char32_t>;
    for (unsigned value = 1; value <= 0xFFFF; ++value) {
      if (const htmlEntityDesc* entity = htmlEntityValueLookup(value)) {
        names->emplace(entity->name, entity->value);
      }
    }
    return names;
  }();
  const auto found = kNames->find(name);
  if (found == kNames->end()) return std::nullopt;
  std::string text;
  AppendUtf8(text, found->second);
  return text;
}

std::string DecodeCharacterReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t amp = text.find('&', i);
    // When no "&" is left, amp - i is still larger than what remains, and substr cuts it to the
    // rest of the text.
    out.append(text.substr(i, amp - i));
    if (amp == std::string_view::npos) break;
    // Decoded text is not read again: "&amp;lt;" becomes "&lt;" and not "<".
    const size_t after = ReadReference(text, amp, out);
    if (after == amp) out += '&';
    i = after == amp ? amp + 1 : after;
  }
  return out;
}

std::string HtmlToText(std::string_view html) {
  if (!HasMarkup(html)) return DecodeCharacterReferences(html);
  TextBuilder text;
  TagReader tags(html);
  for (size_t i = 0; i < html.size();) {
    const size_t next = FindMarkupStart(html, i);
    text.Text(html.substr(i, next - i));
    if (next == std::string_view::npos) break;
    i = next;
    if (html[i] == '&') {
      // The character goes through the builder as text, so "&lt;" cannot open a tag and "&#10;"
      // outside <pre> collapses like typed white space, while a no-break space is kept.
      std::string character;
      const size_t after = ReadReference(html, i, character);
      text.Text(after == i ? "&" : character);
      i = after == i ? i + 1 : after;
      continue;
    }
    const std::optional<Tag> tag = tags.Read(i);
    if (!tag) {
      text.Text("<");
      ++i;
      continue;
    }
    i = tag->end;
    // Must come before the next search for "<", since a script may hold "<" and "&" that are not
    // markup.
    if (!tag->closing && (tag->name == "script" || tag->name == "style")) {
      i = SkipRawText(html, i, tag->name);
      continue;
    }
    ApplyTag(*tag, text);
  }
  return text.Take();
}

}  // namespace tdw
