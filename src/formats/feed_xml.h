// The XML tree of a feed, parsed with libxml2 so that no document can reach the network or a
// local file or make the parser expand entities (docs/feeds.md, "XML"), and the few questions
// the format readers ask of it. Any thread; a tree belongs to one thread at a time.
#pragma once

#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tdw {

inline constexpr std::string_view kNoNamespace{};
inline constexpr std::string_view kAtomNamespace = "http://www.w3.org/2005/Atom";
inline constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

// The vocabularies that feeds of every format borrow elements from, each known under the
// addresses its namespace is written with (docs/feeds.md, "Mapping").
enum class Vocabulary {
  kDublinCore,       // dc: http://purl.org/dc/elements/1.1/ (and 1.0)
  kDublinCoreTerms,  // dcterms: http://purl.org/dc/terms/
  kContent,          // content: http://purl.org/rss/1.0/modules/content/
  kXhtml,            // xhtml: http://www.w3.org/1999/xhtml
  kItunes,           // itunes: http://www.itunes.com/dtds/podcast-1.0.dtd
  kMedia,            // media: http://search.yahoo.com/mrss/
};

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The bounds beyond which a document is not read, so that what reading one costs stays in
// proportion to its size (docs/feeds.md, "Limits"); kMaxAttributesPerElement is in markup_scan.h.
inline constexpr size_t kMaxElementsPerDocument = 1'000'000;
inline constexpr size_t kMaxEntityDeclarations = 1'000;
// Every prefixed name is looked up among the namespaces declared around it, one after another.
inline constexpr size_t kMaxNamespacesInScope = 128;
// libxml2 keeps its own bound on the nesting depth (xmlParserMaxDepth), set to this one.
inline constexpr unsigned kMaxNestingDepth = 256;

enum class MarkupExcess {
  kNone,
  kAttributes,          // an element with more than kMaxAttributesPerElement
  kDepth,               // elements nested deeper than kMaxNestingDepth
  kElements,            // more than kMaxElementsPerDocument
  kEntityDeclarations,  // more than kMaxEntityDeclarations
  kNamespaces,          // more than kMaxNamespacesInScope declared around one element
};

struct FeedXml {
  std::unique_ptr<xmlDoc, XmlDocFree> doc;  // null when the text holds no element at all
  bool cutOff = false;                      // the text ends inside an element
  int cutOffLine = 0;
  // A document beyond one of the bounds is not read at all: `doc` is null.
  MarkupExcess excess = MarkupExcess::kNone;
  int excessLine = 0;  // the line where the bound was passed
};

// Called while a document is parsed for each element that ends as a child or grandchild of the
// root, with everything in it; true when it has been read and may go: the parser then frees it.
using ElementTaker = std::function<bool(const xmlNode*)>;

// Parses a UTF-8 text (any encoding declaration in it is ignored) whose address, against which
// relative links resolve, is `address` ("" when unknown). NUL characters are dropped and
// malformed parts skipped as well as libxml2 can; entity references are left in the tree
// unexpanded and external ones never loaded. The elements `take` takes are no longer in the
// tree, so a document of any number of items is held one item at a time. A document beyond one of
// the bounds above says which (`excess`).
FeedXml ParseXml(std::string_view utf8, const std::string& address, const ElementTaker& take = {});

// Parses a UTF-8 web page (any encoding it names is ignored) with libxml2's HTML parser, under
// the same guards as ParseXml; null when it holds no element at all, or an element with more than
// kMaxAttributesPerElement attributes.
std::unique_ptr<xmlDoc, XmlDocFree> ParseHtml(std::string_view utf8, const std::string& address);

// The text with what feeds write but XML does not read mended before parsing. References: a bare
// "&" becomes "&amp;", an HTML character name such as "&nbsp;" its character, and any other
// entity reference ("&xxe;", "&lol9;") text that shows its name; XML's five predefined entities
// and numeric references stay, "&#X41;" written as XML writes it, "&#x41;". Raw HTML: a title,
// description, content:encoded, summary or content whose content is HTML that is no well-formed
// XML (an unclosed <br>, "1 < 2") holds it as one CDATA section, so that it reads as the same HTML
// escaped would and the elements after it stay where they are. CDATA sections, comments and
// processing instructions are left as they are.
std::string MendMarkup(std::string_view xml);

// Elements are matched by namespace (kNoNamespace for none) and local name, the name in any
// letter case, as feeds are written by hand as often as by a program.
std::string_view NamespaceOf(const xmlNode* node);
bool IsElement(const xmlNode* node, std::string_view ns, std::string_view name);
bool IsElement(const xmlNode* node, Vocabulary vocabulary, std::string_view name);
const xmlNode* FirstChild(const xmlNode* parent, std::string_view ns, std::string_view name);
const xmlNode* FirstChild(const xmlNode* parent, Vocabulary vocabulary, std::string_view name);
std::vector<const xmlNode*> Children(const xmlNode* parent, std::string_view ns,
                                     std::string_view name);

// Every element of that local name below `top` (of any namespace), in document order.
std::vector<const xmlNode*> ElementsBelow(const xmlNode* top, std::string_view name);

// The concatenated text of the node and everything in it; entity references add nothing.
std::string TextOf(const xmlNode* node);
// The child nodes written out as markup (an XHTML construct read as HTML).
std::string MarkupOf(const xmlNode* node);
// The HTML an element holds, escaped or written raw: its texts as they are, its child elements
// written out as markup. "<p>a</p>" as text and <p>a</p> as an element read alike.
std::string HtmlSourceOf(const xmlNode* node);
// The attribute's value, "" when it has none; `ns` names the attribute's namespace.
std::string AttributeOf(const xmlNode* node, const char* name, std::string_view ns = kNoNamespace);
// `href` resolved against the node's base: the xml:base of the node or the nearest element
// around it, each resolved against the one around it, else the document's address.
std::string LinkOf(const xmlNode* node, std::string_view href);

}  // namespace tdw
