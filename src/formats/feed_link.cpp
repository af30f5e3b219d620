#include "formats/feed_link.h"

#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

#include <cctype>

namespace tdw {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string ResolveLink(std::string_view href, std::string_view base) {
  while (!href.empty() && IsBlank(href.front())) href.remove_prefix(1);
  while (!href.empty() && IsBlank(href.back())) href.remove_suffix(1);
  if (href.empty()) return {};
  const std::string relative(href);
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
  while (!address.empty() && IsBlank(address.front())) address.remove_prefix(1);
  while (!address.empty() && IsBlank(address.back())) address.remove_suffix(1);
  if (address.empty() || address.find("://") != std::string_view::npos) return std::string(address);
  return "http://" + std::string(address);
}

bool IsWebAddress(std::string_view link) {
  return StartsWithNoCase(link, "http://") || StartsWithNoCase(link, "https://");
}

}  // namespace tdw
