#include "net/http_request.h"

#include <algorithm>

#include "core/cp932.h"
#include "core/text.h"

namespace tdw {
namespace {

// The path as it goes on the wire: its code page 932 bytes, with spaces, control characters and
// bytes above 0x7E percent-encoded (libcurl refuses them raw).
std::string WirePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string wire;
  for (const char c : Cp932Encode(path)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      wire += '%';
      wire += kHex[byte >> 4];
      wire += kHex[byte & 0x0F];
    } else {
      wire += c;
    }
  }
  return wire;
}

}  // namespace

std::string HttpRequest::Url() const {
  const std::string slash = path.rfind('/', 0) == 0 ? "" : "/";
  return (secure ? "https://" : "http://") + host + slash + WirePath(path);
}

std::string HttpRequest::Origin() const {
  if (!proxyHost.empty()) return "";
  return (secure ? "https://" : "http://") + host;
}

bool HttpRequest::HasPlainHost() const {
  if (host.empty()) return false;
  for (const char c : host) {
    if (static_cast<unsigned char>(c) <= 0x20 ||
        std::string_view(":@/\\?#").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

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
