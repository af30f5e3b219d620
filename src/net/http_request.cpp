#include "net/http_request.h"

#include <algorithm>

#include "core/text.h"
#include "net/web_address.h"

namespace tdw {

std::string HttpRequest::Url() const {
  if (!HasPlainHost()) return "";
  const std::string portText = port == 0 ? "" : ":" + std::to_string(port);
  const std::string slash = path.rfind('/', 0) == 0 ? "" : "/";
  const std::optional<WebAddress> address =
      ParseWebAddress((secure ? "https://" : "http://") + host + portText + slash + path);
  return address ? address->Url() : "";
}

std::string HttpRequest::Origin() const {
  if (!proxyHost.empty()) return "";
  const std::string portText = port == 0 ? "" : ":" + std::to_string(port);
  return (secure ? "https://" : "http://") + host + portText;
}

bool HttpRequest::HasPlainHost() const { return IsPlainHost(host); }

bool HttpResponse::Arrived() const {
  if (status == 0 || redirectRefused) return false;
  if (code == CURLE_OK) return headerEnded;
  return code == CURLE_WRITE_ERROR && overflow;
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  if (status == 0) return std::nullopt;
  std::string_view rest = headerBlock;
  rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1));  // the status line
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && AsciiEqualNoCase(line.substr(0, colon), name)) {
      return TrimBlanks(line.substr(colon + 1));  // the CR of its line too
    }
  }
  return std::nullopt;
}

int64_t HttpResponse::RetryAfterSeconds(int64_t now) const {
  const std::string value = Header("Retry-After").value_or("");
  if (value.empty()) return 0;
  if (IsDigits(value, false)) return value.size() > 9 ? 999999999 : std::stoll(value);
  const time_t date = curl_getdate(value.c_str(), nullptr);
  return date < 0 || date <= now ? 0 : date - now;
}

std::optional<long> ProxyPortNumber(const std::string& text) {
  const std::string port = Trim(text);
  if (port.empty()) return 80;
  if (!IsDigits(port, false) || port.size() > 5) return std::nullopt;
  const long number = std::stol(port);
  if (number < 1 || number > 65535) return std::nullopt;
  return number;
}

}  // namespace tdw
