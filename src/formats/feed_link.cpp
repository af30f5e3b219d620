#include "formats/feed_link.h"

#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

#include <algorithm>

#include "core/text.h"

namespace tdw {

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The link as a URI, as browsers read what feeds write: a tab or a line break inside it is
// dropped, a backslash is the slash it stands for, and each character no URI holds (a space, a
// character beyond ASCII, a quote, a brace, "|", a "%" that starts no escape, "[" or "]" past the
// host) is percent-encoded, in the UTF-8 bytes the text holds. "http://site.example/記事" becomes
// "http://site.example/%E8%A8%98%E4%BA%8B", which libxml2 resolves and the store keeps whole.
std::string AsUri(std::string_view link) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  const size_t scheme = link.find("://");
  const size_t hostEnd = scheme == std::string_view::npos
                             ? 0
                             : std::min(link.size(), link.find_first_of("/?#\\", scheme + 3));
  std::string uri;
  uri.reserve(link.size());
  for (size_t i = 0; i < link.size(); ++i) {
    const auto c = static_cast<unsigned char>(link[i]);
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '\\') {
      uri += '/';
      continue;
    }
    const bool strayPercent =
        c == '%' && !(i + 2 < link.size() && IsHexDigit(link[i + 1]) && IsHexDigit(link[i + 2]));
    const bool bracket = (c == '[' || c == ']') && i >= hostEnd;
    if (c <= ' ' || c >= 0x7F ||
        std::string_view("\"<>^`{|}").find(static_cast<char>(c)) != std::string_view::npos ||
        strayPercent || bracket) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0x0F];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

}  // namespace

std::string ResolveLink(std::string_view href, std::string_view base) {
  const std::string relative = AsUri(TrimBlanks(href));
  if (relative.empty()) return {};
  const std::string absolute(base);
  xmlChar* built =
      xmlBuildURI(reinterpret_cast<const xmlChar*>(relative.c_str()),
                  absolute.empty() ? nullptr : reinterpret_cast<const xmlChar*>(absolute.c_str()));
  if (built == nullptr) return {};
  std::string link(reinterpret_cast<const char*>(built));
  xmlFree(built);
  return link;
}

std::string AddressWithScheme(std::string_view address) {
  std::string absolute = TrimBlanks(address);
  // Empty text stays empty instead of becoming a bare scheme.
  if (absolute.empty() || absolute.find("://") != std::string::npos) return absolute;
  return "http://" + absolute;
}

bool IsWebAddress(std::string_view link) {
  return StartsWithNoCase(link, "http://") || StartsWithNoCase(link, "https://");
}

}  // namespace tdw
