// The maker's site, which every new site store holds as site 0. Its address is a setting of the
// build (TDW_BUILTIN_SITE_ADDRESS); a build that names no real one keeps a placeholder under the
// reserved ".example" domain, which never resolves.
#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"

namespace tdw {

inline constexpr int32_t kBuiltInSite = 0;

// The built-in site as a new site store holds it: excluded from polling when the build named no
// real address for it, so that a first run is not spoilt by a site that can never answer.
SiteEntry BuiltInSite();

// True for the built-in site's address when the build named no real one (a host under the
// reserved ".example" or ".invalid" domains). A site with it is never asked, so it never counts
// as unreachable, excluded or not.
bool IsPlaceholderAddress(const std::string& address);

}  // namespace tdw
