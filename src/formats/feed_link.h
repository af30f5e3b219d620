// Links of feeds: resolved against a base address, and told apart from links the desktop should
// never be asked to open. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace tdw {

// `href` resolved against the absolute address `base` ("" when none: `href` is taken as it is).
// Blanks around `href` do not count; what no URI may hold in it (a space, a character beyond
// ASCII) is percent-encoded, as browsers do; "" when it cannot be resolved.
std::string ResolveLink(std::string_view href, std::string_view base);

// An address as the site store keeps it made absolute: one without a scheme is an http address.
// Blanks around it do not count.
std::string AddressWithScheme(std::string_view address);

// True for an http or https address: the only links a feed may send to the desktop.
bool IsWebAddress(std::string_view link);

}  // namespace tdw
