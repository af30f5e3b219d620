#include "net/proxy_address.h"

#include <curl/curl.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace tdw {
namespace {

std::string PercentDecoded(const std::string& text) {
  int length = 0;
  const std::unique_ptr<char, decltype(&curl_free)> decoded(
      curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length), curl_free);
  if (!decoded) return text;
  return {decoded.get(), static_cast<size_t>(length)};
}

std::optional<ProxyVariable> FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return ProxyVariable{name, value};
  }
  return std::nullopt;
}

}  // namespace

ProxyAddress SplitProxyAddress(const std::string& text) {
  const size_t at = text.rfind('@');
  if (at == std::string::npos) return {text, {}};
  const size_t scheme = text.find("://");
  const size_t start = scheme == std::string::npos || scheme > at ? 0 : scheme + 3;
  const std::string userPart = text.substr(start, at - start);
  const size_t colon = userPart.find(':');
  ProxyAddress split;
  split.address = text.substr(0, start) + text.substr(at + 1);
  split.signIn.user = PercentDecoded(userPart.substr(0, colon));
  if (colon != std::string::npos)
    split.signIn.password = PercentDecoded(userPart.substr(colon + 1));
  return split;
}

std::optional<ProxyVariable> EnvironmentProxy(bool secure) {
  if (secure) return FirstSet({"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"});
  return FirstSet({"http_proxy", "all_proxy", "ALL_PROXY"});
}

std::optional<ProxyVariable> EnvironmentNoProxy() { return FirstSet({"no_proxy", "NO_PROXY"}); }

}  // namespace tdw
