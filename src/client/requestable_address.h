// Whether a site address could ever be fetched: the one rule for addresses that come from
// elsewhere than the site dialog's own checks (a subscription list, a page's feed links) before
// they become sites. User-interface thread, as the site check it asks.
#pragma once

#include <string>

namespace tdw {

// True when the site check would send a request for `address` (as the site store keeps it): an
// http or https address of a document, without a user part, a port outside 1 to 65535 or a
// malformed host, which the transport refuses.
bool IsRequestableAddress(const std::string& address);

}  // namespace tdw
