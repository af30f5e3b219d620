// What the options dialog says of the proxy its entries have the program use: the proxy they
// name, else the one the environment gives libcurl (http_proxy, https_proxy, no_proxy and their
// kin; net/proxy_address.h), else none. A user name or password written into an address is never
// part of it. A site marked to go without a proxy goes without one whatever this says.
#pragma once

#include <string>

namespace tdw {

// The dialog's proxy entries: its check box and the texts of its address and port boxes.
std::string ProxyInUseText(bool useProxy, const std::string& address, const std::string& port);

}  // namespace tdw
