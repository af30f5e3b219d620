#include "client/built_in_site.h"

#include <string_view>

#include "core/build_settings.h"
#include "core/text.h"
#include "net/web_address.h"

namespace tdw {

namespace {

// A host under a top-level domain reserved for examples and for names that must never resolve.
bool IsReservedHost(std::string_view address) {
  const std::string normalized = AsciiLower(NormalizeSiteURL(address));
  std::string_view host = normalized;
  host = host.substr(0, host.find('/'));
  host = host.substr(0, host.find(':'));
  for (const std::string_view domain : {"example", "invalid"}) {
    if (host == domain || host.ends_with("." + std::string(domain))) return true;
  }
  return false;
}

}  // namespace

SiteEntry BuiltInSite() {
  SiteEntry site;
  // Stored as the site's name and in its files' names, so never translated.
  site.name = "たいどうぇるさぽーと";
  site.address = TDW_BUILTIN_SITE_ADDRESS;
  site.urlFollow = true;
  site.excluded = IsPlaceholderAddress(site.address);
  return site;
}

bool IsPlaceholderAddress(const std::string& address) {
  return IsReservedHost(TDW_BUILTIN_SITE_ADDRESS) &&
         SameWebAddress(address, TDW_BUILTIN_SITE_ADDRESS);
}

}  // namespace tdw
