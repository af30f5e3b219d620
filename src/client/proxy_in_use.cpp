#include "client/proxy_in_use.h"

#include <algorithm>
#include <optional>

#include "core/text.h"
#include "core/ui_text.h"
#include "net/http_request.h"
#include "net/proxy_address.h"

namespace tdw {
namespace {

// %1 is the proxy ("proxy.example:8080").
constexpr UiText kNamedText = TDW_TEXT("ProxyInUse", "使用中のﾌﾟﾛｷｼ: %1");
constexpr UiText kNamedIncompleteText =
    TDW_TEXT("ProxyInUse", "使用中のﾌﾟﾛｷｼ: ｱﾄﾞﾚｽとﾎﾟｰﾄ番号を入力してください");
constexpr UiText kDirectText = TDW_TEXT("ProxyInUse", "使用中のﾌﾟﾛｷｼ: なし（直接接続）");
// %1 is the proxy as its variable gives it, without user and password; %2 the variables' names.
constexpr UiText kEnvironmentText = TDW_TEXT("ProxyInUse", "使用中のﾌﾟﾛｷｼ: %1（%2）");
constexpr UiText kHttpOnlyText =
    TDW_TEXT("ProxyInUse", "使用中のﾌﾟﾛｷｼ: http は %1（%2）、https は直接接続");
constexpr UiText kHttpsOnlyText =
    TDW_TEXT("ProxyInUse", "使用中のﾌﾟﾛｷｼ: https は %1（%2）、http は直接接続");
// %1 and %2 are http's proxy and variable, %3 and %4 https's.
constexpr UiText kEachText =
    TDW_TEXT("ProxyInUse", "使用中のﾌﾟﾛｷｼ: http は %1（%2）、https は %3（%4）");
// %1 is the list of hosts that the variable %2 gives.
constexpr UiText kNoProxyText = TDW_TEXT("ProxyInUse", "直接接続: %1（%2）");

// The hosts of a no_proxy list, which libcurl separates by commas and blanks, as ", " joins them:
// a long list wraps between them.
std::string HostList(const std::string& value) {
  std::string list;
  size_t start = 0;
  while (start < value.size()) {
    const size_t end = std::min(value.find_first_of(", \t", start), value.size());
    if (end > start) list += (list.empty() ? "" : ", ") + value.substr(start, end - start);
    start = end + 1;
  }
  return list;
}

std::string NamedProxyText(const std::string& address, const std::string& port) {
  const std::string host = Trim(SplitProxyAddress(Trim(address)).address);
  const std::optional<long> number = ProxyPortNumber(port);
  if (host.empty() || Trim(port).empty() || !number) return Tr(kNamedIncompleteText);
  return Tr(kNamedText, {host + ":" + std::to_string(*number)});
}

std::string EnvironmentProxyText() {
  const std::optional<ProxyVariable> noProxy = EnvironmentNoProxy();
  if (noProxy && noProxy->value == "*") return Tr(kDirectText);
  std::optional<ProxyVariable> http = EnvironmentProxy(false);
  std::optional<ProxyVariable> https = EnvironmentProxy(true);
  for (std::optional<ProxyVariable>* proxy : {&http, &https}) {
    if (*proxy) (*proxy)->value = SplitProxyAddress((*proxy)->value).address;
  }
  std::string text;
  if (!http && !https) return Tr(kDirectText);
  if (http && https && http->value == https->value) {
    const std::string names =
        http->name == https->name ? http->name : http->name + ", " + https->name;
    text = Tr(kEnvironmentText, {http->value, names});
  } else if (!https) {
    text = Tr(kHttpOnlyText, {http->value, http->name});
  } else if (!http) {
    text = Tr(kHttpsOnlyText, {https->value, https->name});
  } else {
    text = Tr(kEachText, {http->value, http->name, https->value, https->name});
  }
  if (noProxy) text += "\n" + Tr(kNoProxyText, {HostList(noProxy->value), noProxy->name});
  return text;
}

}  // namespace

std::string ProxyInUseText(bool useProxy, const std::string& address, const std::string& port) {
  return useProxy ? NamedProxyText(address, port) : EnvironmentProxyText();
}

}  // namespace tdw
