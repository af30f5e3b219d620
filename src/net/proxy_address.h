// A proxy's address as a user or the environment writes it ("http://user:password@proxy:3128"),
// and the proxy libcurl takes from the environment when the program names none: the variables it
// reads, in its order. Plain values and pure functions of the process's environment; any thread.
#pragma once

#include <optional>
#include <string>

#include "core/sign_in.h"

namespace tdw {

struct ProxyAddress {
  std::string address;  // the text without its user name and password, otherwise as written
  SignIn signIn;        // the user name and password written into it, percent-decoded
};

// `text` split into its address and the sign-in written into it: everything after the scheme up
// to the last "@" is the sign-in (user, then ":" and password), so that no part of a password
// that holds a "/" or "@" stays in the address. A text without "@" is all address.
ProxyAddress SplitProxyAddress(const std::string& text);

// An environment variable and its value.
struct ProxyVariable {
  std::string name;
  std::string value;
};

// The variable that gives the proxy of an http request (secure false) or an https one, as libcurl
// reads them: http_proxy (never HTTP_PROXY, which a web server's request can set for a CGI
// program), or https_proxy, then HTTPS_PROXY; then all_proxy, then ALL_PROXY. A variable set to
// "" counts as unset. Nothing when none is set.
std::optional<ProxyVariable> EnvironmentProxy(bool secure);

// The hosts that go past the environment's proxy: no_proxy, else NO_PROXY ("*" for every host).
std::optional<ProxyVariable> EnvironmentNoProxy();

}  // namespace tdw
