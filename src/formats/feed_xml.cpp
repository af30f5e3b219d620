#include "formats/feed_xml.h"

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "core/text.h"
#include "formats/feed_link.h"
#include "formats/html_text.h"
#include "formats/markup_scan.h"

namespace tdw {

namespace {

// No network, no DTD loaded or applied, no entity substituted: XML_PARSE_NOENT,
// XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR, XML_PARSE_DTDVALID, XML_PARSE_XINCLUDE and
// XML_PARSE_HUGE stay off. RECOVER keeps what precedes and follows a malformed part.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_RECOVER | XML_PARSE_NOERROR |
                              XML_PARSE_NOWARNING | XML_PARSE_NOCDATA | XML_PARSE_IGNORE_ENC;

// Whatever asks for an external entity or DTD gets nothing: the options above already ask for
// none, and this keeps it so should a later option or libxml2 version ask after all.
xmlParserInputPtr RefuseExternalEntity(const char* /*url*/, const char* /*id*/,
                                       xmlParserCtxtPtr /*ctxt*/) {
  return nullptr;
}

void InitLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    // libxml2 refuses an element when more than this many are open around it.
    xmlParserMaxDepth = kMaxNestingDepth - 1;
    xmlSetExternalEntityLoader(RefuseExternalEntity);
  });
}

// What a parse needs beside its context: `ctxt->_private` points to it.
struct ParseState {
  FeedXml* result;
  const std::string* address;
  const ElementTaker* take;
  startDocumentSAXFunc startDocument;
  startElementNsSAX2Func startElement;
  endElementNsSAX2Func endElement;
  entityDeclSAXFunc entityDecl;
  size_t elements = 0;
  size_t entityDeclarations = 0;
};

ParseState& StateOf(void* ctx) {
  return *static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
}

// Ends the parse at a bound passed: what was read of the document is not used.
void StopAt(void* ctx, MarkupExcess excess) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  FeedXml& result = *StateOf(ctx).result;
  if (result.excess == MarkupExcess::kNone) {
    result.excess = excess;
    result.excessLine = xmlSAX2GetLineNumber(ctx);
  }
  xmlStopParser(ctxt);
}

// Notes, instead of printing, the errors of the parse.
void NoteError(void* ctx, xmlErrorPtr error) {
  FeedXml& result = *StateOf(ctx).result;
  if (error->code == XML_ERR_TAG_NOT_FINISHED && !result.cutOff) {
    result.cutOff = true;
    result.cutOffLine = error->line;
  }
  // libxml2 halts at its depth bound with an error of its own kind.
  const auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  if (error->code == XML_ERR_INTERNAL_ERROR &&
      static_cast<unsigned>(ctxt->nameNr) >= xmlParserMaxDepth &&
      result.excess == MarkupExcess::kNone) {
    result.excess = MarkupExcess::kDepth;
    result.excessLine = error->line;
  }
}

// Counts the elements, and the namespaces declared around each.
void StartElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                  int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int nbDefaulted,
                  const xmlChar** attributes) {
  ParseState& state = StateOf(ctx);
  const auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  if (++state.elements > kMaxElementsPerDocument) return StopAt(ctx, MarkupExcess::kElements);
  if (static_cast<size_t>(ctxt->nsNr) / 2 > kMaxNamespacesInScope) {
    return StopAt(ctx, MarkupExcess::kNamespaces);
  }
  state.startElement(ctx, localName, prefix, uri, nbNamespaces, namespaces, nbAttributes,
                     nbDefaulted, attributes);
}

void EntityDeclaration(void* ctx, const xmlChar* name, int type, const xmlChar* publicId,
                       const xmlChar* systemId, xmlChar* content) {
  ParseState& state = StateOf(ctx);
  if (++state.entityDeclarations > kMaxEntityDeclarations) {
    return StopAt(ctx, MarkupExcess::kEntityDeclarations);
  }
  state.entityDecl(ctx, name, type, publicId, systemId, content);
}

// The document's address is known from its start, so that the elements handed over while it is
// parsed resolve their links.
void StartDocument(void* ctx) {
  const ParseState& state = StateOf(ctx);
  state.startDocument(ctx);
  xmlDocPtr doc = static_cast<xmlParserCtxtPtr>(ctx)->myDoc;
  if (doc != nullptr && !state.address->empty() && doc->URL == nullptr) {
    doc->URL = xmlStrdup(reinterpret_cast<const xmlChar*>(state.address->c_str()));
  }
}

// Offers each element that ends as a child or grandchild of the root to the taker, and frees the
// ones it takes, so that the tree holds one item at a time beside the channel's own elements.
void EndElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
  const ParseState& state = StateOf(ctx);
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  xmlNodePtr ended = ctxt->node;
  state.endElement(ctx, localName, prefix, uri);
  if (ended == nullptr || ctxt->nodeNr < 1 || ctxt->nodeNr > 2 || !*state.take) return;
  if (!(*state.take)(ended)) return;
  xmlUnlinkNode(ended);
  xmlFreeNode(ended);
  // The parser's note of how long the last text node is may be of a text in the freed element:
  // 0 makes it measure the text it appends to next.
  ctxt->nodelen = 0;
  ctxt->nodemem = 0;
}

// The line of the offset, counted from 1.
int LineAt(std::string_view text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

struct ParserCtxtFree {
  void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// The HTML parser loads nothing either: no network, and the entity loader above refuses.
constexpr int kHtmlParseOptions = HTML_PARSE_NONET | HTML_PARSE_RECOVER | HTML_PARSE_NOERROR |
                                  HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC;

void IgnoreError(void* /*userData*/, xmlErrorPtr /*error*/) {}

struct HtmlParserCtxtFree {
  void operator()(xmlParserCtxt* ctxt) const { htmlFreeParserCtxt(ctxt); }
};

bool IsDigit(char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// The length of the numeric character reference at the front ("&#38;", "&#x26;"), 0 if none.
size_t NumericReferenceLength(std::string_view text) {
  if (!text.starts_with("&#")) return 0;
  const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
  size_t i = hex ? 3 : 2;
  const size_t digits = i;
  while (i < text.size() && IsDigit(text[i], hex)) ++i;
  return i > digits && i < text.size() && text[i] == ';' ? i + 1 : 0;
}

// Appends the mended form of the reference, or bare "&", at the front of `text`; returns the
// number of bytes of `text` it stands for.
size_t MendReference(std::string_view text, std::string& out) {
  if (const size_t n = NumericReferenceLength(text)) {
    // XML writes a hexadecimal reference with a small x only; HTML, and feeds, with either.
    out += text[2] == 'X' ? "&#x" + std::string(text.substr(3, n - 3))
                          : std::string(text.substr(0, n));
    return n;
  }
  size_t i = 1;
  if (i < text.size() && IsNameStart(text[i])) {
    while (i < text.size() && IsNameChar(text[i])) ++i;
  }
  if (i == 1 || i >= text.size() || text[i] != ';') {
    out += "&amp;";
    return 1;
  }
  const std::string_view name = text.substr(1, i - 1);
  constexpr std::array<std::string_view, 5> kPredefined = {"amp", "lt", "gt", "quot", "apos"};
  if (std::find(kPredefined.begin(), kPredefined.end(), name) != kPredefined.end()) {
    out += text.substr(0, i + 1);
  } else if (const std::optional<std::string> character = HtmlNamedCharacter(name)) {
    out += *character;
  } else {
    out += "&amp;";
    out += text.substr(1, i);
  }
  return i + 1;
}

struct Verbatim {
  std::string_view open;
  std::string_view close;
};

// Where "&" is no reference.
constexpr std::array<Verbatim, 3> kVerbatim = {{
    {"<![CDATA[", "]]>"},
    {"<!--", "-->"},
    {"<?", "?>"},
}};

// The length of the verbatim section (CDATA, comment, processing instruction) at the front of
// `text`; nothing when none begins there, npos when it is never closed.
std::optional<size_t> VerbatimLength(std::string_view text) {
  for (const Verbatim& verbatim : kVerbatim) {
    if (!text.starts_with(verbatim.open)) continue;
    const size_t close = text.find(verbatim.close, verbatim.open.size());
    return close == std::string_view::npos ? close : close + verbatim.close.size();
  }
  return std::nullopt;
}

// Appends the text with its references mended (a start tag's attributes).
void AppendMendedReferences(std::string_view text, std::string& out) {
  for (size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&')) {
    out += text.substr(0, amp);
    text.remove_prefix(amp + MendReference(text.substr(amp), out));
  }
  out += text;
}

struct StartTag {
  std::string_view name;
  size_t length = 0;   // up to and with its ">"
  bool empty = false;  // written "<name/>"
};

// The start tag at the front of `text`, written as XML writes one (attributes set apart by
// blanks, their values quoted); each attribute is handed to `visit` with its value as written.
// Nothing when no such tag begins there.
template <typename Visit>
std::optional<StartTag> ReadStartTag(std::string_view text, Visit visit) {
  StartTag tag;
  size_t i = 1;
  const size_t nameLength = TagNameLength(text, i);
  if (!text.starts_with('<') || nameLength == 0) return std::nullopt;
  tag.name = text.substr(i, nameLength);
  i += nameLength;
  while (true) {
    const size_t blanks = BlanksAt(text, i);
    i += blanks;
    if (i >= text.size()) return std::nullopt;
    if (text[i] == '>' || text.substr(i).starts_with("/>")) {
      tag.empty = text[i] == '/';
      tag.length = i + (tag.empty ? 2 : 1);
      return tag;
    }
    const size_t attributeLength = blanks == 0 ? 0 : TagNameLength(text, i);
    if (attributeLength == 0) return std::nullopt;
    const std::string_view attribute = text.substr(i, attributeLength);
    i += attributeLength;
    i += BlanksAt(text, i);
    if (i >= text.size() || text[i] != '=') return std::nullopt;
    ++i;
    i += BlanksAt(text, i);
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return std::nullopt;
    const size_t close = text.find(text[i], i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view value = text.substr(i + 1, close - i - 1);
    if (value.find('<') != std::string_view::npos) return std::nullopt;
    visit(attribute, value);
    i = close + 1;
  }
}

// True when the markup is content as XML writes it: every tag well-formed, every element closed
// in order, every CDATA section and comment closed.
bool IsWellFormedContent(std::string_view markup) {
  std::vector<std::string_view> open;
  for (size_t i = markup.find('<'); i != std::string_view::npos; i = markup.find('<', i)) {
    const std::string_view rest = markup.substr(i);
    if (const std::optional<size_t> verbatim = VerbatimLength(rest)) {
      if (*verbatim == std::string_view::npos) return false;
      i += *verbatim;
    } else if (rest.starts_with("</")) {
      const size_t nameLength = TagNameLength(rest, 2);
      const size_t end = 2 + nameLength + BlanksAt(rest, 2 + nameLength);
      if (nameLength == 0 || open.empty() || open.back() != rest.substr(2, nameLength) ||
          end >= rest.size() || rest[end] != '>') {
        return false;
      }
      open.pop_back();
      i += end + 1;
    } else {
      const std::optional<StartTag> tag = ReadStartTag(rest, [](auto, auto) {});
      if (!tag) return false;
      if (!tag->empty) open.push_back(tag->name);
      i += tag->length;
    }
  }
  return open.empty();
}

// Where the end tags of every element are in a text, outside CDATA sections and comments, found
// in one pass: a text element looks for its end tag there instead of in the rest of the text, which
// for many elements without one would cost the square of the text's length. An unclosed CDATA
// section or comment hides every end tag after it.
class EndTags {
 public:
  explicit EndTags(std::string_view text) {
    for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
      const std::string_view rest = text.substr(i);
      if (const std::optional<size_t> verbatim = VerbatimLength(rest)) {
        if (*verbatim == std::string_view::npos) return;
        i += *verbatim - 1;
      } else if (rest.starts_with("</")) {
        const size_t nameLength = TagNameLength(rest, 2);
        const size_t end = 2 + nameLength + BlanksAt(rest, 2 + nameLength);
        if (nameLength > 0 && end < rest.size() && rest[end] == '>') {
          positions_[rest.substr(2, nameLength)].push_back(i);
        }
      }
    }
  }

  // Where the first end tag of the element `name` at `from` or after it begins; npos when none.
  size_t After(size_t from, std::string_view name) const {
    const auto found = positions_.find(name);
    if (found == positions_.end()) return std::string_view::npos;
    const auto next = std::lower_bound(found->second.begin(), found->second.end(), from);
    return next == found->second.end() ? std::string_view::npos : *next;
  }

 private:
  std::unordered_map<std::string_view, std::vector<size_t>> positions_;
};

// The HTML as one CDATA section: a CDATA section in it gives its text, a "]]>" in it is split.
void AppendAsCdata(std::string_view html, std::string& out) {
  constexpr std::string_view kOpen = "<![CDATA[";
  constexpr std::string_view kClose = "]]>";
  out += kOpen;
  for (size_t i = 0; i < html.size();) {
    const std::string_view rest = html.substr(i);
    if (rest.starts_with(kOpen)) {
      const size_t close = rest.find(kClose, kOpen.size());
      const size_t end = close == std::string_view::npos ? rest.size() : close;
      out += rest.substr(kOpen.size(), end - kOpen.size());
      i += close == std::string_view::npos ? rest.size() : close + kClose.size();
    } else if (rest.starts_with(kClose)) {
      out += "]]]]><![CDATA[>";
      i += kClose.size();
    } else {
      out += html[i++];
    }
  }
  out += kClose;
}

// The elements whose text feeds write as HTML, escaped or raw, by their local names.
constexpr std::array<std::string_view, 5> kTextElements = {"title", "description", "encoded",
                                                           "summary", "content"};

bool IsTextElement(std::string_view name) {
  if (const size_t colon = name.rfind(':'); colon != std::string_view::npos) {
    name.remove_prefix(colon + 1);
  }
  return std::any_of(kTextElements.begin(), kTextElements.end(),
                     [&](std::string_view text) { return AsciiEqualNoCase(name, text); });
}

// A text element whose content is HTML written raw but no well-formed XML (an unclosed <br>, an
// <img> without "/", "1 < 2"), which libxml2 would read as a tree that swallows the rest of the
// feed: its start tag goes to `out` with its references mended, and its content as one CDATA
// section, read then as the same HTML escaped is. `at` is where the element begins in `xml`.
// Returns the length so written, the end tag left to come; 0 for any other element, and for
// content of an XML type (inline XHTML, Atom 0.3's mode="xml"), which is read as the markup it is.
// Content found well-formed sets `wellFormedEnd` to where it ends: the text elements inside it are
// read as the markup they are, and not looked at again.
size_t MendRawHtml(std::string_view xml, size_t at, const EndTags& endTags, std::string& out,
                   size_t& wellFormedEnd) {
  const std::string_view text = xml.substr(at);
  const size_t nameLength = TagNameLength(text, 1);
  if (nameLength == 0 || !IsTextElement(text.substr(1, nameLength))) return 0;
  std::string type;
  std::string mode;
  const std::optional<StartTag> tag = ReadStartTag(text, [&](auto attribute, auto value) {
    if (attribute == "type") type = AsciiLower(TrimBlanks(value));
    if (attribute == "mode") mode = AsciiLower(TrimBlanks(value));
  });
  if (!tag || tag->empty || mode == "xml" || type == "xhtml" || type.ends_with("+xml") ||
      type.ends_with("/xml")) {
    return 0;
  }
  const size_t contentStart = at + tag->length;
  const size_t endTag = endTags.After(contentStart, tag->name);
  if (endTag == std::string_view::npos) return 0;
  const std::string_view content = xml.substr(contentStart, endTag - contentStart);
  if (content.find('<') == std::string_view::npos) return 0;
  if (IsWellFormedContent(content)) {
    wellFormedEnd = endTag;
    return 0;
  }
  AppendMendedReferences(text.substr(0, tag->length), out);
  AppendAsCdata(content, out);
  return endTag - at;
}

// Walks the nodes below `top` in document order without recursion.
const xmlNode* NextBelow(const xmlNode* node, const xmlNode* top, bool descend) {
  if (descend && node->children != nullptr && node->type != XML_ENTITY_REF_NODE) {
    return node->children;
  }
  while (node != top) {
    if (node->next != nullptr) return node->next;
    node = node->parent;
  }
  return nullptr;
}

// A text never holds NUL; libxml2 would take one for the end of the text, or, among the first four
// bytes, for the mark of a UTF-16 or UCS-4 text. `storage` holds the text without them if needed.
std::string_view WithoutNul(std::string_view text, std::string& storage) {
  if (text.find('\0') == std::string_view::npos) return text;
  std::remove_copy(text.begin(), text.end(), std::back_inserter(storage), '\0');
  return storage;
}

struct VocabularyAddresses {
  Vocabulary vocabulary;
  std::string_view address;
};

// Compared without the letter case and a closing "/" or "#", which feeds write either way.
constexpr std::array<VocabularyAddresses, 7> kVocabularies = {{
    {Vocabulary::kDublinCore, "http://purl.org/dc/elements/1.1"},
    {Vocabulary::kDublinCore, "http://purl.org/dc/elements/1.0"},
    {Vocabulary::kDublinCoreTerms, "http://purl.org/dc/terms"},
    {Vocabulary::kContent, "http://purl.org/rss/1.0/modules/content"},
    {Vocabulary::kXhtml, "http://www.w3.org/1999/xhtml"},
    {Vocabulary::kItunes, "http://www.itunes.com/dtds/podcast-1.0.dtd"},
    {Vocabulary::kMedia, "http://search.yahoo.com/mrss"},
}};

bool InVocabulary(std::string_view ns, Vocabulary vocabulary) {
  if (ns.ends_with('/') || ns.ends_with('#')) ns.remove_suffix(1);
  for (const VocabularyAddresses& known : kVocabularies) {
    if (known.vocabulary == vocabulary && AsciiEqualNoCase(ns, known.address)) return true;
  }
  return false;
}

}  // namespace

FeedXml ParseXml(std::string_view utf8, const std::string& address, const ElementTaker& take) {
  InitLibxml();
  FeedXml result;
  std::string storage;
  utf8 = WithoutNul(utf8, storage);
  // The parser compares the attributes of a tag with one another before any handler sees them.
  if (const size_t crowded = CrowdedStartTag(utf8, MarkupSyntax::kXml);
      crowded != std::string_view::npos) {
    result.excess = MarkupExcess::kAttributes;
    result.excessLine = LineAt(utf8, crowded);
    return result;
  }
  std::unique_ptr<xmlParserCtxt, ParserCtxtFree> ctxt(
      xmlCreateMemoryParserCtxt(utf8.data(), static_cast<int>(utf8.size())));
  if (!ctxt) return result;
  xmlCtxtUseOptions(ctxt.get(), kParseOptions);
  ParseState state{&result,
                   &address,
                   &take,
                   ctxt->sax->startDocument,
                   ctxt->sax->startElementNs,
                   ctxt->sax->endElementNs,
                   ctxt->sax->entityDecl};
  ctxt->sax->serror = NoteError;
  ctxt->sax->startDocument = StartDocument;
  ctxt->sax->startElementNs = StartElement;
  ctxt->sax->endElementNs = EndElement;
  ctxt->sax->entityDecl = EntityDeclaration;
  ctxt->_private = &state;
  xmlParseDocument(ctxt.get());
  result.doc.reset(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  if (result.excess != MarkupExcess::kNone ||
      (result.doc && xmlDocGetRootElement(result.doc.get()) == nullptr)) {
    result.doc.reset();
  }
  return result;
}

std::unique_ptr<xmlDoc, XmlDocFree> ParseHtml(std::string_view utf8, const std::string& address) {
  InitLibxml();
  std::string storage;
  utf8 = WithoutNul(utf8, storage);
  if (CrowdedStartTag(utf8, MarkupSyntax::kHtml) != std::string_view::npos) return nullptr;
  std::unique_ptr<xmlParserCtxt, HtmlParserCtxtFree> ctxt(htmlNewParserCtxt());
  if (!ctxt) return nullptr;
  ctxt->sax->serror = IgnoreError;
  std::unique_ptr<xmlDoc, XmlDocFree> doc(
      htmlCtxtReadMemory(ctxt.get(), utf8.data(), static_cast<int>(utf8.size()),
                         address.empty() ? nullptr : address.c_str(), "UTF-8", kHtmlParseOptions));
  if (doc && xmlDocGetRootElement(doc.get()) == nullptr) doc.reset();
  return doc;
}

std::string MendMarkup(std::string_view xml) {
  std::string out;
  out.reserve(xml.size() + xml.size() / 16);
  const EndTags endTags(xml);
  size_t wellFormedEnd = 0;
  size_t i = 0;
  while (i < xml.size()) {
    const size_t next = FindMarkupStart(xml, i);
    out += xml.substr(i, next - i);
    if (next == std::string_view::npos) break;
    i = next;
    const std::string_view rest = xml.substr(i);
    if (rest.front() == '&') {
      i += MendReference(rest, out);
      continue;
    }
    if (const size_t mended =
            i < wellFormedEnd ? 0 : MendRawHtml(xml, i, endTags, out, wellFormedEnd)) {
      i += mended;
      continue;
    }
    size_t length = VerbatimLength(rest).value_or(1);
    if (length == std::string_view::npos) length = rest.size();
    out += rest.substr(0, length);
    i += length;
  }
  return out;
}

std::string_view NamespaceOf(const xmlNode* node) {
  return node->ns == nullptr || node->ns->href == nullptr
             ? kNoNamespace
             : std::string_view(reinterpret_cast<const char*>(node->ns->href));
}

bool IsElement(const xmlNode* node, std::string_view ns, std::string_view name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE &&
         AsciiEqualNoCase(name, reinterpret_cast<const char*>(node->name)) &&
         NamespaceOf(node) == ns;
}

bool IsElement(const xmlNode* node, Vocabulary vocabulary, std::string_view name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE &&
         AsciiEqualNoCase(name, reinterpret_cast<const char*>(node->name)) &&
         InVocabulary(NamespaceOf(node), vocabulary);
}

const xmlNode* FirstChild(const xmlNode* parent, std::string_view ns, std::string_view name) {
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (IsElement(child, ns, name)) return child;
  }
  return nullptr;
}

const xmlNode* FirstChild(const xmlNode* parent, Vocabulary vocabulary, std::string_view name) {
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (IsElement(child, vocabulary, name)) return child;
  }
  return nullptr;
}

std::vector<const xmlNode*> Children(const xmlNode* parent, std::string_view ns,
                                     std::string_view name) {
  std::vector<const xmlNode*> children;
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (IsElement(child, ns, name)) children.push_back(child);
  }
  return children;
}

std::vector<const xmlNode*> ElementsBelow(const xmlNode* top, std::string_view name) {
  std::vector<const xmlNode*> elements;
  for (const xmlNode* node = top->children; node != nullptr; node = NextBelow(node, top, true)) {
    if (node->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(node->name)) {
      elements.push_back(node);
    }
  }
  return elements;
}

std::string TextOf(const xmlNode* node) {
  if (node == nullptr) return {};
  std::string text;
  for (const xmlNode* n = node; n != nullptr; n = NextBelow(n, node, true)) {
    if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content != nullptr) {
      text += reinterpret_cast<const char*>(n->content);
    }
  }
  return text;
}

namespace {

void DumpNode(xmlBuffer* buffer, const xmlNode* node) {
  xmlNodeDump(buffer, node->doc, const_cast<xmlNode*>(node), 0, 0);
}

std::string Take(xmlBuffer* buffer) {
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<size_t>(xmlBufferLength(buffer)));
}

using BufferPtr = std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)>;

}  // namespace

std::string MarkupOf(const xmlNode* node) {
  if (node == nullptr) return {};
  const BufferPtr buffer(xmlBufferCreate(), xmlBufferFree);
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    DumpNode(buffer.get(), child);
  }
  return Take(buffer.get());
}

std::string HtmlSourceOf(const xmlNode* node) {
  if (node == nullptr) return {};
  const BufferPtr buffer(xmlBufferCreate(), xmlBufferFree);
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      if (child->content != nullptr) xmlBufferCat(buffer.get(), child->content);
    } else if (child->type == XML_ELEMENT_NODE) {
      DumpNode(buffer.get(), child);
    }
  }
  return Take(buffer.get());
}

std::string AttributeOf(const xmlNode* node, const char* name, std::string_view ns) {
  if (node == nullptr) return {};
  const std::string nsText(ns);
  xmlChar* value = ns.empty() ? xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name))
                              : xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(name),
                                             reinterpret_cast<const xmlChar*>(nsText.c_str()));
  if (value == nullptr) return {};
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

std::string LinkOf(const xmlNode* node, std::string_view href) {
  xmlChar* base = xmlNodeGetBase(node->doc, node);
  std::string link = ResolveLink(href, base == nullptr ? "" : reinterpret_cast<const char*>(base));
  xmlFree(base);
  return link;
}

}  // namespace tdw
