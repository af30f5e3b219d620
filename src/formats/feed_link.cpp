/*
 * Makes addresses from feeds absolute, through libxml2's URI code or a plain prefix, and judges a
 * link by the start of its text alone.
 */
#include "formats/feed_link.h"

#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

#include "core/text.h"

namespace tdw {

std::string ResolveLink(std::string_view href, std::string_view base) {
  const std::string relative = TrimBlanks(href);
  if (relative.empty()) return {};
  const std::string absolute(base);
  // The caller owns what libxml2 returns, so it is copied into a string and released with xmlFree.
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
